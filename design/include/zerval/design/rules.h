// Every limit, margin and catalogue figure the design report's rules use, in
// one place. The rules in design.cpp compute with these, and the report's
// sentences print these same constants, so a changed limit changes its text.
// Sources: IEC 60335-1 (22.5, 19), IEC 60384-14, the parts' datasheets.
#pragma once

#include <cstdint>
#include <span>

#include "zerval/text/language.h"
#include "zerval/text/quantity.h"

namespace zerval::design::rules {

// The calculator's factors are made for this mains frequency.
inline constexpr double kCalculationHertz = 50;
inline constexpr double kMainsFrequencies[] = {50, 60};

// Household appliances (IEC 60335-1, 22.5): 1 s after the plug is pulled at
// the mains peak, at most 34 V between the pins; C1 of 0.1 µF or less is
// exempt.
inline constexpr double kResidualVolts = 34;
inline constexpr double kDischargeSeconds = 1;
inline constexpr double kExemptMicrofarads = 0.1;

// Resistors: the tolerance assumed for every resistor, and the ordinary
// carbon/metal film classes a bleeder is built from (power, largest working
// voltage).
inline constexpr double kResistorTolerance = 0.05;
struct ResistorClass {
    double watts;
    double volts;
};
inline constexpr ResistorClass kBleederClasses[] = {{0.25, 250}, {0.5, 350}, {1, 500}};
inline constexpr int kMostBleederParts = 6;

// The rectifier: 1N4007, 1000 V, 1 A; its surge rating is 30 A for one 8.3 ms
// half-sine, an I²t of 30²·0.0083/2. The switch-on pulse may use a tenth of
// that I²t, for repeated switching, and never more than the rated peak.
inline constexpr char kDiodePart[] = "1N4007";
inline constexpr double kDiodeReverseVolts = 1000;
inline constexpr double kDiodeAmps = 1;
inline constexpr double kDiodeSurgeAmps = 30;
inline constexpr double kDiodeSurgeSeconds = 0.0083;
inline constexpr double kDiodeSurgeI2t = kDiodeSurgeAmps * kDiodeSurgeAmps * kDiodeSurgeSeconds / 2;
inline constexpr double kSwitchOnI2tMargin = 10;
// The pulses are simulated with the surge resistor at the bottom of its
// tolerance (kResistorTolerance), where it lets the most current through.
// The largest is a hot re-plug: the plug pulled at one mains peak and pushed
// back at the opposite one before the bleeder has discharged C1, which puts
// 2·√2·Umax across the surge resistor, the rectifier and a discharged C2. The
// surge resistor is sized so that this pulse keeps within the diodes' rated
// peak and the I²t above, as switching on does.
inline constexpr double kReplugVoltageFactor = 2;
// The fuse carries every pulse: its melting I²t must be at least the
// largest pulse's I²t divided by the maker's pulse-cycle withstand, 22 % of
// the nominal melting I²t for 100,000 pulses at least 10 s apart
// (Littelfuse, "Fuseology Selection Guide", chart 2 "Pulse cycle withstand
// capability").
inline constexpr double kFusePulseShare = 0.22;
inline constexpr int kFusePulsesSwitched = 100000;
inline constexpr char kFusePulseShareSource[] = "Littelfuse Fuseology Selection Guide";
// A line surge of the installation's level is rare: the fuse is taken to
// meet up to kFuseSurgePulses of them over its life, which the same chart
// allows 38 % of the melting I²t.
inline constexpr double kFuseSurgeShare = 0.38;
inline constexpr int kFuseSurgePulses = 1000;
// The re-plug's run: one cycle in steps this fine (4 µs at 50 Hz), for
// pulses whose time constant R·C1 is ten microseconds and more; 1 µs steps
// give the same peak and I²t within 0.1 %.
inline constexpr double kPulseStepsPerCycle = 5000;

// The surge resistor: a pulse-rated fusible wirewound type. Its pulse
// capability is taken from the short-time overload every fixed resistor
// passes (IEC 60115-1): 6.25 × its rated power for 2 s.
inline constexpr double kSurgeResistorWatts[] = {0.5, 1, 2, 3, 5};
inline constexpr double kOverloadJoulesPerWatt = 6.25 * 2;

// Resistors' power ratings hold up to a knee temperature and fall linearly to
// nothing at a top one, along their makers' derating curves:
//  - the bleeder's carbon film resistors (kBleederClasses are Yageo's CFR-25,
//    CFR-50 and CFR100, 250, 350 and 500 V): full rating to 70 °C, nothing at
//    155 °C (Yageo "Carbon Film Resistors, CFR Series", derating curve);
//  - the fusible wirewound surge resistor (Yageo "Fusible & Flame-Proof Type
//    Wirewound Resistors, FKN Series"): its curves derate the 3–7 W types
//    above 40 °C and take the ½–3 W types to nothing at 155 °C; the straight
//    line from full rating at 40 °C to nothing at 155 °C lies under both.
// Each one's steady power at the largest mains stays within 1/kPowerMargin of
// its rating at the ambient temperature.
struct ResistorDerating {
    double full_to_celsius;
    double zero_at_celsius;
};
inline constexpr ResistorDerating kBleederDerating{70, 155};
inline constexpr ResistorDerating kSurgeResistorDerating{40, 155};

// Margins: a rating at least this many times the worst-case stress.
inline constexpr double kPowerMargin = 2;
inline constexpr double kFuseMargin = 2;
inline constexpr double kSmoothingVoltageMargin = 1.25;
// A time-lag fuse opens within seconds at this many times its rating.
inline constexpr double kFuseOpensAt = 10;

// C1: class X2 for a plug-in appliance (overvoltage category II, 2.5 kV
// impulse test), X1 for fixed wiring (category III, 4 kV) (IEC 60384-14).
inline constexpr double kX2RatedVoltages[] = {275, 305, 310};
inline constexpr double kX1RatedVoltages[] = {300, 440, 500};
// The impulse each class is tested with, and the one each installation's
// overvoltage category asks of C1 (IEC 60384-14: X2 2.5 kV, X1 4 kV).
inline constexpr double kX2ImpulseKilovolts = 2.5;
inline constexpr double kX1ImpulseKilovolts = 4;
// C1 works in series duty across the mains for its whole life: its AC
// rating stays at least this many times the largest mains voltage typed.
// The margin is the public supply's own tolerance, +10 % on its nominal
// voltage (IEC 60038, 230 V ±10 %): a rating equal to a nominal mains
// voltage covers that mains at its tolerance and no more, so the same
// margin is kept above whatever largest voltage the user typed.
inline constexpr double kC1RatingMargin = 1.1;
// The values those film capacitors are made in (interference-suppression
// series such as KEMET R41/R46/R47: 1 nF to 10 µF).
inline constexpr double kSmallestFilmMicrofarads = 0.001;
inline constexpr double kLargestFilmMicrofarads = 10;

// C1's tolerance and its loss over life, in whole percent, together stay
// below this: the weak corner's C1 is the nominal value less both, so that
// at this sum the nominal C1 would be twice the calculated one or more, and
// its strong corner far beyond what the calculation assumed.
inline constexpr int kC1ToleranceAndLossBelowPercent = 50;

// C2: aluminium electrolytic; the smallest value such capacitors are made
// in, and the largest value treated as practical.
inline constexpr double kElectrolyticVoltages[] = {6.3, 10,  16,  25,  35,  50,
                                                   63,  100, 160, 250, 400, 450};
inline constexpr double kSmallestElectrolyticMicrofarads = 0.1;
inline constexpr double kLargestElectrolyticMicrofarads = 10000;
// The search for a C2 that holds the ripple skips the values that cannot:
// the ripple times C2 never falls as C2 grows (where the zener stops, the
// sag is the missing charge over C2; where it conducts, its slope in
// parallel with C2 makes the ripple fall more slowly than 1/C2). So a C2 of
// less than C2 × ripple / limit fails, and is not simulated. The bound is
// taken at this share, so that the simulation's noise in the ripple never
// skips a value that holds.
inline constexpr double kRippleBoundShare = 0.9;
// Its tolerance, ±20 % at 120 Hz and 20 °C, and its change over life: after
// the endurance test at rated voltage and temperature the capacitance stays
// within ±20 % of its initial measured value (Panasonic aluminium
// electrolytic series SU, "Capacitance tolerance" and "Endurance"). The
// supply must hold with C2 at nominal × (1 − tolerance) × (1 − change).
inline constexpr double kElectrolyticTolerance = 0.20;
inline constexpr double kElectrolyticLifeLoss = 0.20;
// Its temperature class: a general-purpose 105 °C radial type, whose life is
// rated at 105 °C with its rated ripple current applied (Nichicon "UPW",
// category temperature −55 to +105 °C, 2,000 to 8,000 hours at 105 °C), so
// that it keeps a margin above the highest ambient the parts are made for.
inline constexpr double kElectrolyticCelsius = 105;

// Fuses: 5×20 mm time-lag, rated current (A) and voltage (VAC).
inline constexpr double kFuseCurrents[] = {0.05, 0.063, 0.08, 0.1, 0.125, 0.16, 0.2, 0.25, 0.315,
                                           0.4,  0.5,   0.63, 0.8, 1,     1.25, 1.6, 2,    2.5};
inline constexpr double kFuseVoltages[] = {250, 300, 400, 500};

// The fuse's breaking capacity. The varistor sits after the fuse; when it
// fails short, the fuse must break the installation's prospective current.
//  - A socket circuit is wired so that its prospective short-circuit current
//    is about 20 × the rating of its breaker, so that the breaker clears a
//    fault at once: 20 × 16 A = 320 A ("Prospective short-circuit current",
//    the guidance for 230 V socket outlets of 10–16 A: about 200 A or more).
//  - Fixed wiring is taken at up to 1500 A, the breaking capacity of the
//    high-breaking 5×20 mm fuse; nearer the service entrance, where the
//    prospective current is higher, a fuse of that breaking capacity is not
//    enough and the installation's own protection must be co-ordinated.
inline constexpr double kPlugInProspectiveAmps = 320;
inline constexpr double kFixedWiringProspectiveAmps = 1500;
// The 5×20 mm time-lag fuses of IEC 60127-2 and what each breaks at 250 VAC:
// the low-breaking glass fuse of standard sheet 3, 35 A or 10 × its rating,
// whichever is larger (Littelfuse 213 series: 35 A at 250 VAC up to 3.15 A),
// and the high-breaking ceramic, sand-filled fuse of standard sheet 5,
// 1500 A (Littelfuse 215 series; Bel 5HT series). The smallest class that
// breaks the prospective current is chosen.
//
// Whoever makes it, a fuse of a class melts at no less I²t than its sheet's
// shortest pre-arcing time at kPreArcingMultiple × its rating allows:
// (10·In)²·t_min. That is the melting I²t the report holds the pulses to, so
// that any fuse of the class bought withstands them. The shortest times:
//  - glass, sheet 3: 10 ms up to 0.1 A, 20 ms above (Bel Fuse "Type 5ST /
//    5STP Time-lag Fuse Series", W5STD0405-A1);
//  - ceramic, sheet 5: 5 ms from 0.125 A to 0.8 A, 10 ms from 1 A to 3.15 A
//    (Littelfuse "215 Series", revised 04/02/18; Bel Fuse "Type 5HT / 5HTP",
//    5HTD0903), the series starting at 0.125 A.
// Every melting I²t these makers print lies above this bound: Bel 5HT
// 1.7 A²s at 1 A (bound 1 A²s) to 17.4 A²s at 2.5 A (6.25 A²s); Bel 5ST
// 0.26 A²s at 0.25 A (0.125 A²s).
struct PreArcing {
    double up_to_amps;
    double seconds;
};
inline constexpr double kPreArcingMultiple = 10;
inline constexpr PreArcing kGlassPreArcing[] = {{0.1, 0.010}, {2.5, 0.020}};
inline constexpr PreArcing kCeramicPreArcing[] = {{0.8, 0.005}, {2.5, 0.010}};
struct FuseBreakingClass {
    double amps;           // at least this, at 250 VAC
    double times_rating;   // or this many times the fuse's rating, if larger
    const char* kind;      // as the report and the BOM name it
    int sheet;             // its standard sheet of IEC 60127-2
    double smallest_amps;  // the smallest rating made
    std::span<const PreArcing> pre_arcing;
};
inline constexpr FuseBreakingClass kFuseBreakingClasses[] = {
    {35, 10, TrLater("glass, low breaking capacity"), 3, 0.05, kGlassPreArcing},
    {1500, 0, TrLater("ceramic, high breaking capacity"), 5, 0.125, kCeramicPreArcing},
};

// The varistor across the line after the fuse: the smallest class at least
// this margin above the largest mains voltage. Clamping voltages at
// kVaristorClampAmps for 14 mm disks (the SIOV S14K series' datasheet), and
// the varistor voltage at 1 mA that goes with each class (the same
// datasheet; the EIA code of a 14 mm disk says the same, 14D431K for
// 275 VAC and 14D471K for 300 VAC). The line surge's run models the
// varistor as the power law I = 1 mA·(V/V1mA)^α through these two points,
// with the clamping voltage at its largest, where it lets the most through
// to the supply.
inline constexpr double kVaristorMargin = 1.1;
inline constexpr double kVaristorClampAmps = 50;
inline constexpr double kVaristorTestAmps = 0.001;
struct VaristorClass {
    double vac;
    double clamp_volts;
    const char* part;
    double volts_at_1ma;
    double imax_amps;    // one 8/20 µs pulse
    double wmax_joules;  // one 2 ms pulse
};
// imax and Wmax are EPCOS's own figures for each S14K type, from the SIOV
// data EPCOS supplies with its varistor models ("EPCOS varistor model and
// data by courtesy of EPCOS Deutschland", the Varistors.lib model library
// of Qucs-S); the StandarD series' datasheet gives them as "imax (8/20 µs)"
// and "Wmax (2 ms)". The model data agree with the datasheet's clamping
// voltages above: 711 V at 50 A for S14K275 at plus tolerance.
inline constexpr VaristorClass kVaristors[] = {
    {130, 340, "S14K130", 205, 4500, 34},  {150, 395, "S14K150", 240, 4500, 40},
    {175, 455, "S14K175", 270, 4500, 46},  {230, 595, "S14K230", 360, 4500, 60},
    {250, 650, "S14K250", 390, 4500, 65},  {275, 710, "S14K275", 430, 4500, 71},
    {300, 775, "S14K300", 470, 4500, 76},  {320, 840, "S14K320", 510, 4500, 84},
    {385, 1025, "S14K385", 620, 4500, 80}, {420, 1120, "S14K420", 680, 4500, 90},
};
// A line surge is judged against half of each single-pulse rating: the
// surge test applies several pulses of each polarity, and each pulse near a
// rating ages a varistor. A train of surges calls for the datasheet's
// derating curve, which is not held here.
inline constexpr double kVaristorPulseMargin = 2;

// A line surge (IEC 61000-4-5): the combination wave, 1.2/50 µs open-circuit
// voltage and 8/20 µs short-circuit current, the ratio of their peaks the
// generator's 2 Ω effective impedance. It is coupled line to line through
// 18 µF, and the mains is fed through the 1.5 mH decoupling inductor of the
// coupling/decoupling network for AC power ports (IEC 61000-4-5, 6.3).
// Level, line to line: 1 kV for a plug-in appliance, what the generic
// immunity standards ask of an AC power port (IEC 61000-6-1, -2); 2 kV for
// fixed wiring, installation class 4 of IEC 61000-4-5, Annex A.
inline constexpr double kPlugInSurgeKilovolts = 1;
inline constexpr double kFixedWiringSurgeKilovolts = 2;
inline constexpr double kSurgeGeneratorOhms = 2;
inline constexpr double kSurgeCouplingFarads = 18e-6;
inline constexpr double kSurgeDecouplingHenries = 1.5e-3;
// The generator as its usual equivalent circuit: the storage capacitor Cc
// with Rs1 across it, then Lr and Rm in series to the output, Rs2 across the
// output. The standard gives the waveforms, not the elements; these values
// are fitted to them (open circuit: front 1.2 µs, duration 50 µs; short
// circuit: front 8 µs, duration 20 µs; peaks 2 Ω apart), and a test checks
// both waveforms against the standard's tolerances. Cc is charged so that
// the open-circuit peak is the level.
struct SurgeGenerator {
    double cc_farads;
    double rs1_ohms;
    double lr_henries;
    double rm_ohms;
    double rs2_ohms;
};
inline constexpr SurgeGenerator kSurgeGenerator{6.1e-6, 19.6, 10.8e-6, 0.843, 26.0};
// The surge arrives at the mains peak with the opposite polarity: C1 then
// holds about the peak, which adds to the surge across the surge resistor
// and the rectifier. The run lasts until the pulse through C1 has died
// away, kSurgeTimeConstants × R·C1 after the surge's own
// kSurgeWaveSeconds, and never beyond a quarter of the mains cycle; its
// steps are at most kSurgeStepSeconds, a tenth of the wave's front.
inline constexpr double kSurgeWaveSeconds = 200e-6;
inline constexpr double kSurgeTimeConstants = 5;
inline constexpr double kSurgeStepSeconds = 0.1e-6;
// The surge resistor is sized so that the surge keeps within the diodes'
// rated peak by a bound: the line swings at most to the varistor's voltage
// at the generator's short-circuit current (the level / 2 Ω), and never
// beyond the level, while C1 holds the opposite mains peak. The bound yields
// to the steady dissipation and to the fuse: the resistor is never made
// larger than its largest listed rating carries with its margin, nor so
// large that C1 failing short drives less than kFuseOpensAt × the fuse's
// rating; the simulation judges.

// Zener: the E24 voltage nearest the output, within this share of it; the
// rating at least kPowerMargin × the strong corner's power; with
// the load disconnected it must stay within its rating. Beyond the largest
// series a shunt regulator is needed.
inline constexpr double kZenerNearest = 0.1;

// The ambient temperature the supply works in (°C): the report's default,
// and the range every part listed is made for (industrial grade: zeners to a
// 175–200 °C junction, X1/X2 film and 105 °C electrolytics from −40 °C).
inline constexpr double kAmbientCelsius = 40;
inline constexpr double kLowestAmbientCelsius = -40;
inline constexpr double kHighestAmbientCelsius = 85;

// Each zener series' power rating holds up to a lead temperature and falls
// linearly above it; the report takes the ambient for that temperature, the
// leads soldered short to copper at the ambient, as the datasheets' ratings
// assume. From the datasheets the catalogue's figures come from:
//  - BZX79-C: 500 mW with the leads at 25 °C, derated 4.0 mW/°C above
//    (Fairchild "BZX79C 3V3 - 33 Series Half Watt Zeners"; the Yongerjia
//    table's 500 mW at TL ≤ 25 °C falls to nothing at its 175 °C junction);
//  - 1N47xxA: 1 W at TL ≤ 50 °C, derated 6.67 mW/°C above (Fairchild
//    "1N4728A - 1N4764A Zeners", Rev. G2);
//  - BZX85-C: 1.3 W at TL ≤ 25 °C, 4 mm leads, falling to nothing at its
//    175 °C junction, 8.67 mW/°C (Weitron "BZX85C Series", 12-Sep-06);
//  - 1N53xxB: 5 W at TL = 75 °C, derated 40 mW/°C above (LGE
//    "1N5333B-1N5388B Zener Diode", 2017; Diotech's curve reaches 0 W at
//    200 °C, the same slope).
// In every run the zener dissipates at most 1/kPowerMargin of its derated
// rating, the load disconnected included.
struct ZenerDerating {
    const char* series;  // as the catalogue names it
    double full_to_celsius;
    double watts_per_celsius;
};
inline constexpr ZenerDerating kZenerDeratings[] = {
    {"BZX79-C", 25, 0.004},
    {"1N47xxA", 50, 0.00667},
    {"BZX85-C", 25, 1.3 / 150},
    {"1N53xxB", 75, 0.040},
};

// The zener's voltage over temperature. The datasheets give it at a 25 °C
// junction (Yongerjia BZX79C: Tj = 25 °C; Fairchild 1N47xxA: TL = 30 °C)
// and its temperature coefficient per voltage (zener_catalogue.cpp). The
// supply is taken to work from kColdestCelsius (IEC 60721-3-3, class 3K3,
// weather-protected temperature-controlled locations: +5 … +40 °C), or the
// report's ambient if that is colder, up to the report's ambient; the
// junction runs above the ambient by the zener's largest power, with the
// load disconnected, times its thermal resistance, the inverse of its
// derating slope (kZenerDeratings), the leads taken at the ambient as there.
// At the coldest the junction is taken without its own heating. The output
// window's limits are narrowed by how far these temperatures move the
// zener's voltage, each way.
inline constexpr double kZenerReferenceCelsius = 25;
inline constexpr double kColdestCelsius = 5;

// The zener failing open (IEC 60335-1, 19, abnormal operation): nothing then
// limits C2's voltage, and the line current stays below C1's normal current,
// so no fuse opens. A backup clamp, a second zener across the first, takes
// over: its breakdown at the bottom of its tolerance, extrapolated along its
// datasheet slope to no current, lies above the first zener's top at C1's
// peak current, so that it carries nothing in normal running; it carries
// C1's whole current at the strong corner at the top of its tolerance within
// its rating divided by kFaultPowerMargin (abnormal operation asks that the
// appliance stays safe, not that a part keeps its normal margin, as the
// first zener with its load disconnected); and C2's voltage class is
// kSmoothingVoltageMargin above the clamp's top at C1's peak current.
inline constexpr double kFaultPowerMargin = 1;

// The simulation: steps of at most 1/(1000·f); a run starts at 20 cycles
// and doubles while the output still drifts, up to kLongestRunCycles; the
// figures are taken over the last kMeasuredCycles.
inline constexpr int kFirstRunCycles = 20;
inline constexpr int kLongestRunCycles = 160;
inline constexpr int kMeasuredCycles = 5;
inline constexpr int kPlottedCycles = 3;
inline constexpr double kStepsPerCycle = 1000;
// Settled: the mean output of the last cycles moved by at most this share of
// the permitted ripple, or kSettledVolts, whichever is larger.
inline constexpr double kSettledRippleShare = 0.05;
inline constexpr double kSettledVolts = 0.005;
// The bleeder test runs this long. The zener-open fault runs until C2 has
// charged to the backup clamp, three times over, and then for
// kMeasuredCycles, within kFirstRunCycles and kLongestRunCycles.
inline constexpr double kFaultSeconds = 1;

// Yield: each sample of a Monte Carlo run draws every toleranced quantity
// from its distribution, each stated here with its source; the report's
// inputs print these rows.
enum class Spread {
    Uniform,         // evenly over the range
    NormalAt3Sigma,  // normal, the tolerance at 3 σ; parts beyond it are rejected at test
    UniformLoss,     // evenly between no loss and the stated loss
};
struct DrawnQuantity {
    const char* key;  // as in the JSON
    const char* name;
    Spread spread;
    const char* source;  // "{1}" in it is figure, in figure_unit
    double figure = 0;
    Unit figure_unit{""};
};
// The ambient of a sample: from this far below the report's ambient (the
// hottest the supply is meant for) up to it, never below the parts' range.
inline constexpr double kYieldAmbientSpanCelsius = 25;
// The zener's slope of a sample: from this share of the datasheet's Zzt,
// a largest value, up to it.
inline constexpr double kYieldLeastSlopePercent = 50;
inline constexpr DrawnQuantity kDrawnQuantities[] = {
    {"c1", TrLater("C1 within its tolerance"), Spread::Uniform,
     TrLater("film capacitors are not sorted into bins: any value within the tolerance")},
    {"c1_loss", TrLater("C1's loss over its life"), Spread::UniformLoss,
     TrLater("the age of a supply in service is unknown: anywhere from new to its end of life")},
    {"c2", TrLater("C2 within its tolerance"), Spread::Uniform,
     TrLater("the electrolytic's tolerance, as for C1")},
    {"c2_loss", TrLater("C2's loss over its life"), Spread::UniformLoss,
     TrLater("as for C1, up to the endurance limit")},
    {"zener", TrLater("The zener's voltage at its test current"), Spread::NormalAt3Sigma,
     TrLater("a production spread, the datasheet's tolerance at 3 σ; outside it the part is "
             "rejected at test")},
    {"surge_resistor", TrLater("The surge resistor within its tolerance"), Spread::Uniform,
     TrLater("the resistors' tolerance above")},
    {"mains", TrLater("Mains voltage"), Spread::Uniform,
     TrLater("any voltage of the range typed, equally likely")},
    {"load", TrLater("Load current"), Spread::Uniform,
     TrLater("any current between the smallest and largest load typed, equally likely")},
    {"ambient", TrLater("Ambient temperature"), Spread::Uniform,
     TrLater("the report's ambient is the hottest the supply is meant for; in service anywhere "
             "from {1} below it up to it, equally likely, never below the parts' range; the "
             "zeners' ratings are derated to it"),
     kYieldAmbientSpanCelsius, units::kCelsius},
    {"zener_slope", TrLater("The zener's slope (dynamic resistance)"), Spread::Uniform,
     TrLater("the datasheet gives Zzt as a largest value: any from {1} of it up to it"),
     kYieldLeastSlopePercent, units::kPercent},
    {"bleeder", TrLater("The bleeder within its tolerance"), Spread::Uniform,
     TrLater("the resistors' tolerance above")},
};
// The number of samples a run may ask for, and the seed when none is given.
inline constexpr int kFewestYieldSamples = 1;
inline constexpr int kMostYieldSamples = 100000;
inline constexpr std::uint64_t kDefaultYieldSeed = 1;
// The samples the window's report dialog offers until the user chooses.
inline constexpr int kOfferedYieldSamples = 1000;
// Each sample starts from the nominal design's settled state (C2 charged to
// the zener voltage) and runs this many cycles, doubled while the mean output
// of the last kYieldMeasuredCycles moved by more than the settling rule above
// against the cycles before, up to kLongestRunCycles; the figures are taken
// over the last kYieldMeasuredCycles.
inline constexpr int kYieldFirstCycles = 4;
inline constexpr int kYieldMeasuredCycles = 1;
// Long-lived ngspice processes, one per core, at most this many.
inline constexpr int kMostYieldProcesses = 2;
// A batch's time limit is the report's time limit for each this many samples.
inline constexpr int kYieldSamplesPerTimeLimit = 50;
// Each long-lived process runs its samples in shares, one ngspice after
// another, so that the run tells its progress as each share ends: about
// kYieldProgressSteps shares, each of at least kFewestYieldSamplesPerShare
// samples (ngspice's start stays small beside them) and at most
// kYieldSamplesPerTimeLimit.
inline constexpr int kYieldProgressSteps = 20;
inline constexpr int kFewestYieldSamplesPerShare = 5;
// The 95 % interval of the yield: Wilson's score interval with this z.
inline constexpr double kYieldIntervalZ = 1.959963984540054;

}  // namespace zerval::design::rules
