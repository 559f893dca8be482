// The decks as data: each writes the vectors its reader reads, each of them
// measuring a node or a source of its own circuit, and two renamed copies of
// a circuit meet only at the ground and the diodes' shared model.
#include "zerval/simulation/netlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "reference_designs.h"
#include "zerval/report/report.h"
#include "zerval/simulation/simulation.h"

namespace zerval::design {
namespace {

using testing::Reference;

// What each run's reader looks up by name; the bridge's line surge also
// reads its floating neutral.
struct RunCase {
    Run run;
    const char* name;
    std::vector<Probe> read;
};

std::vector<RunCase> RunCases(RectifierScheme scheme) {
    const std::vector<Probe> steady = {probes::kOutput, probes::kZener, probes::kFuse};
    std::vector<Probe> surge = {probes::kFuse, probes::kVaristor, probes::kLine};
    if (scheme == RectifierScheme::Bridge) {
        surge.push_back(probes::kNeutral);
    }
    return {
        {Run::Weak, "weak", steady},
        {Run::Strong, "strong", steady},
        {Run::NoLoad, "no load", steady},
        {Run::SwitchOn, "switch-on", steady},
        {Run::Replug, "re-plug", steady},
        {Run::Bleeder, "bleeder", {probes::kLine}},
        {Run::ZenerOpen, "zener open", {probes::kOutput, probes::kBackup}},
        {Run::WeakSmallC2, "weak, small C2", steady},
        {Run::StrongSmallC2, "strong, small C2", steady},
        {Run::LineSurge, "line surge", surge},
    };
}

// Every node an element connects or its expression names.
std::set<std::string> Nodes(const Deck& deck) {
    std::set<std::string> nodes;
    for (const Element& element : deck.Elements()) {
        nodes.insert(element.nodes.begin(), element.nodes.end());
        for (const ValuePiece& piece : element.value) {
            if (piece.node) {
                nodes.insert(piece.text);
            }
        }
    }
    return nodes;
}

std::set<std::string> Names(const Deck& deck) {
    std::set<std::string> names;
    for (const Element& element : deck.Elements()) {
        names.insert(element.name);
    }
    return names;
}

std::set<std::string> ModelNames(const Deck& deck) {
    std::set<std::string> names;
    for (const Model& model : deck.Models()) {
        names.insert(model.name);
    }
    return names;
}

std::set<std::string> Common(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(),
                          std::inserter(common, common.begin()));
    return common;
}

class EveryDeck : public ::testing::TestWithParam<Reference> {
  protected:
    void SetUp() override {
        EstablishFloatingPointEnvironment();
        circuit_ = CircuitOf(MakeDesign(GetParam().texts, GetParam().scheme, ','));
        ASSERT_GT(circuit_.surge_kilovolts, 0);
    }
    Circuit circuit_;
};

TEST_P(EveryDeck, WritesWhatItsReaderReadsAndEachVectorMeasuresItsCircuit) {
    for (const RunCase& c : RunCases(circuit_.scheme)) {
        SCOPED_TRACE(c.name);
        const Deck deck = DeckOf(circuit_, c.run, 0.1);
        ASSERT_TRUE(deck.Analysis().has_value());
        const std::vector<Probe>& written = deck.Analysis()->vectors;
        for (const Probe& probe : c.read) {
            EXPECT_TRUE(std::any_of(written.begin(), written.end(),
                                    [&](const Probe& w) { return w.Text() == probe.Text(); }))
                << probe.Text() << " is read but not written";
        }
        for (const Probe& probe : written) {
            EXPECT_TRUE(deck.Measures(probe)) << probe.Text() << " names nothing in the circuit";
        }
    }
}

TEST_P(EveryDeck, RenamedCopiesShareOnlyTheGroundAndTheDiodesModel) {
    for (const RunCase& c : RunCases(circuit_.scheme)) {
        SCOPED_TRACE(c.name);
        const Deck deck = DeckOf(circuit_, c.run, 0.1);
        const Deck weak = deck.Renamed("_W");
        const Deck strong = deck.Renamed("_S");
        EXPECT_EQ(Common(Nodes(weak), Nodes(strong)), std::set<std::string>{"0"});
        EXPECT_TRUE(Common(Names(weak), Names(strong)).empty());
        const std::set<std::string> shared = Common(ModelNames(weak), ModelNames(strong));
        EXPECT_TRUE(shared.empty() || shared == std::set<std::string>{"DR"});
        for (const Deck* copy : {&weak, &strong}) {
            // A model used but renamed away would leave ngspice without it.
            for (const Element& element : copy->Elements()) {
                EXPECT_TRUE(element.model.empty() || ModelNames(*copy).contains(element.model))
                    << element.name << " uses " << element.model;
            }
            for (const Probe& probe : copy->Analysis()->vectors) {
                EXPECT_TRUE(copy->Measures(probe)) << probe.Text();
            }
        }
        // Joined, the two copies hold every model once.
        Deck both;
        both.Append(weak);
        both.Append(strong);
        const std::vector<Model> models = both.Models();
        EXPECT_EQ(models.size(), ModelNames(both).size());
        EXPECT_EQ(ModelNames(both).size(),
                  ModelNames(weak).size() + ModelNames(strong).size() - shared.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, EveryDeck,
                         ::testing::Values(testing::kTwelveVoltBridge,
                                           testing::kFortyEightVoltHalfWave),
                         [](const auto& p) { return std::string(p.param.name); });

// Two decks that name one model differently cannot be joined: one of them
// would silently run with the other's.
TEST(JoinedDecks, RefuseTwoModelsOfOneName) {
    Deck first;
    first.AddModel("DR", "D(IS=1e-9)", true);
    Deck second;
    second.AddModel("DR", "D(IS=2e-9)", true);
    EXPECT_THROW(first.Append(second), std::logic_error);
}

}  // namespace
}  // namespace zerval::design
