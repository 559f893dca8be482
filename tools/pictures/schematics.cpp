#include "schematics.h"

#include <cmath>

namespace {

// Hollow arrowhead pointing left. The tip may span two rows (tip_top, tip_bottom)
// so that it closes neatly on a 2-px wire; the sides thicken inwards so the
// outer edge keeps the given extent.
void TerminalPointingLeft(Canvas& c, int tip_x, int tip_top, int tip_bottom, int base_x0,
                          int base_x1, int base_top, int base_bottom) {
    c.Line2({tip_x, tip_top}, {base_x0, base_top}, 0, 1);
    c.Line2({tip_x, tip_bottom}, {base_x0, base_bottom}, 0, -1);
    c.Fill(base_x0, base_top, base_x1, base_bottom);
}

// Hollow arrowhead pointing right; the base is the left edge.
void TerminalPointingRight(Canvas& c, int tip_x, int tip_top, int tip_bottom, int base_x0,
                           int base_x1, int base_top, int base_bottom) {
    c.Line2({base_x0, base_top}, {tip_x, tip_top}, 0, 1);
    c.Line2({base_x0, base_bottom}, {tip_x, tip_bottom}, 0, -1);
    c.Fill(base_x0, base_top, base_x1, base_bottom);
}

// Diode on a 45-degree wire of the bridge, pointing along (dx, dy) with
// dx, dy = +-1. The apex (the right-angled corner) sits on the wire, the legs
// are 14 px, one horizontal and one vertical, so the long side crosses the
// wire square to it; the cathode bar runs through the apex.
void BridgeDiode(Canvas& c, Point apex, int dx, int dy) {
    const int leg = 14;
    const Point b{apex.x - leg * dx, apex.y};
    const Point d{apex.x, apex.y - leg * dy};
    c.Line2(apex, b, 0, -dy);  // horizontal leg, thickened towards the inside
    c.Line2(apex, d, -dx, 0);  // vertical leg
    c.Line2(b, d, dx, 0);      // long side
    // Bar square to the wire: the wire runs along (dx, dy), the bar along
    // (1, -dx * dy).
    const int half = 6;
    const int py = -dx * dy;
    c.Line2({apex.x - half, apex.y - half * py}, {apex.x + half, apex.y + half * py}, dx, 0);
}

// Arrowhead-shaped diode on a vertical lead, pointing up at a straight bar:
// triangle base at rows base_y..base_y + 1, apex just under the bar.
void VerticalDiode(Canvas& c, int lead_x, int left, int right, int bar_y, int base_y) {
    c.Fill(left, bar_y, right, bar_y + 1);
    c.Fill(left, base_y, right, base_y + 1);
    c.Line2({left, base_y}, {lead_x, bar_y + 2}, 1, 0);
    c.Line2({right, base_y}, {lead_x + 1, bar_y + 2}, -1, 0);
}

// One quarter of an ellipse from its top point (crest) to its side point
// (end), set as a 1-px chain, stamped with a 2 x 2 brush that grows downwards
// and towards the middle of the plate.
void Bend(Canvas& c, int crest_x, int crest_y, int end_x, int end_y) {
    const int a = std::abs(end_x - crest_x), b = end_y - crest_y;
    const int sx = end_x > crest_x ? 1 : -1;
    Point previous{crest_x, crest_y};
    for (int i = 0; i <= a; ++i) {
        const double u = static_cast<double>(i) / a;
        const int y = end_y - static_cast<int>(std::lround(b * std::sqrt(1.0 - u * u)));
        const Point p{crest_x + sx * i, y};
        for (const Point& q : LinePoints(previous, p)) {
            c.Fill(q.x, q.y, q.x - sx, q.y + 1);
        }
        previous = p;
    }
}

// Curved plate of a polarised capacitor: flat crest on top from crest_left to
// crest_right, falling to end_y at the outer ends.
void CurvedPlate(Canvas& c, int left, int crest_left, int crest_right, int right, int crest_y,
                 int end_y) {
    c.Fill(crest_left, crest_y, crest_right, crest_y + 1);
    Bend(c, crest_left, crest_y, left, end_y);
    Bend(c, crest_right, crest_y, right, end_y);
}

// Outline rectangle with 2-px sides; both corners are on the outer edge.
void Frame(Canvas& c, int x0, int y0, int x1, int y1) {
    c.Fill(x0, y0, x1, y0 + 1);
    c.Fill(x0, y1 - 1, x1, y1);
    c.Fill(x0, y0, x0 + 1, y1);
    c.Fill(x1 - 1, y0, x1, y1);
}

}  // namespace

Canvas DrawBridgeSchematic() {
    Canvas c(394, 185);

    // Mains in at the upper terminal, through C1 to the top of the bridge. The
    // wire is 1 px so that it stands apart from the heavier rails.
    TerminalPointingLeft(c, 4, 29, 29, 16, 17, 23, 36);
    c.Fill(4, 29, 59, 29);
    c.Fill(60, 17, 61, 42);
    c.Fill(68, 17, 68, 42);
    c.Letter(QStringLiteral("C1"), 53, 3, 68, 13);
    c.Fill(69, 29, 137, 29);
    c.Fill(136, 29, 137, 54);

    // The bridge: a square on its corner, top (136, 54), left (101, 89),
    // right (172, 89), bottom (136, 125), one diode on each side. The left
    // diodes point away from the left corner, the right ones towards the
    // right corner: joined anodes on the left (minus), joined cathodes on the
    // right (plus).
    c.Line2({136, 54}, {101, 89}, 1, 0);
    c.Line2({137, 54}, {172, 89}, -1, 0);
    c.Line2({101, 90}, {136, 125}, 1, 0);
    c.Line2({172, 90}, {137, 125}, -1, 0);
    BridgeDiode(c, {122, 68}, 1, -1);
    BridgeDiode(c, {122, 111}, 1, 1);
    BridgeDiode(c, {158, 75}, 1, 1);
    BridgeDiode(c, {158, 104}, 1, -1);
    c.Letter(QStringLiteral("BR1"), 152, 40, 177, 49);

    // Lower mains wire: down from the bottom corner, then left to its
    // terminal, crossing the minus rail at (76, 149) without touching it.
    c.Fill(136, 125, 137, 150);
    c.Fill(4, 149, 137, 150);
    TerminalPointingLeft(c, 4, 149, 150, 16, 17, 144, 156);

    // Minus rail: left from the left corner, down past the crossing, right to
    // the lower output terminal.
    c.Fill(76, 89, 101, 90);
    c.Fill(76, 89, 77, 174);
    c.Fill(76, 173, 390, 174);
    TerminalPointingRight(c, 390, 173, 174, 378, 379, 168, 180);

    // Plus rail from the right corner to the upper output terminal.
    c.Fill(172, 89, 390, 90);
    TerminalPointingRight(c, 390, 89, 90, 378, 379, 83, 96);

    // C2, polarised, straight plate towards plus; 1-px leads.
    c.Fill(209, 91, 209, 130);
    c.Fill(197, 131, 221, 132);
    CurvedPlate(c, 197, 203, 216, 221, 138, 144);
    c.Fill(209, 140, 209, 172);
    c.Dot(207, 87, 6);
    c.Dot(207, 171, 6);
    c.Letter(QStringLiteral("C2"), 230, 128, 248, 138);

    // D1, the zener: cathode bar up to plus, its right end bent down.
    c.Fill(281, 91, 282, 124);
    VerticalDiode(c, 281, 269, 294, 125, 137);
    c.Fill(293, 127, 294, 132);
    c.Fill(281, 127, 282, 172);
    c.Dot(279, 87, 6);
    c.Dot(279, 171, 6);
    c.Letter(QStringLiteral("D1"), 302, 128, 317, 138);

    // R1, the load.
    c.Fill(341, 91, 342, 112);
    Frame(c, 336, 113, 347, 150);
    c.Fill(341, 151, 342, 172);
    c.Dot(339, 87, 6);
    c.Dot(339, 171, 6);
    c.Letter(QStringLiteral("R1"), 355, 116, 370, 126);

    return c;
}

Canvas DrawHalfWaveSchematic() {
    Canvas c(394, 151);

    TerminalPointingLeft(c, 4, 37, 38, 18, 19, 31, 46);
    TerminalPointingLeft(c, 4, 137, 138, 18, 19, 131, 145);

    // Upper rail with C1 and D2 in series.
    c.Fill(4, 37, 70, 38);
    c.Fill(71, 24, 72, 53);
    c.Fill(79, 24, 80, 53);
    c.Letter(QStringLiteral("C1"), 62, 7, 80, 19);
    c.Fill(81, 37, 390, 38);

    // D2 points along the rail to the output: anode towards C1.
    c.Fill(161, 24, 162, 53);
    c.Line2({161, 24}, {174, 37}, 0, 1);
    c.Line2({161, 53}, {174, 38}, 0, -1);
    c.Fill(175, 24, 176, 53);
    c.Letter(QStringLiteral("D2"), 162, 7, 183, 19);

    // D1 across the rails, cathode up: it carries the other half-cycle past
    // the load.
    c.Fill(118, 39, 119, 79);
    VerticalDiode(c, 118, 104, 133, 80, 94);
    c.Fill(118, 82, 119, 136);
    c.Dot(115, 34, 8);
    c.Dot(115, 134, 8);
    c.Letter(QStringLiteral("D1"), 143, 84, 160, 95);

    // C2, polarised, straight plate towards the upper rail.
    c.Fill(232, 39, 233, 86);
    c.Fill(218, 87, 247, 88);
    CurvedPlate(c, 218, 226, 239, 247, 95, 103);
    c.Fill(232, 97, 233, 136);
    c.Dot(229, 34, 8);
    c.Dot(229, 134, 8);
    c.Letter(QStringLiteral("C2"), 257, 84, 279, 95);

    // R1, the load.
    c.Fill(317, 39, 318, 65);
    Frame(c, 312, 66, 324, 110);
    c.Fill(317, 111, 318, 136);
    c.Dot(314, 34, 8);
    c.Dot(314, 134, 8);
    c.Letter(QStringLiteral("R1"), 334, 69, 351, 81);

    c.Fill(4, 137, 390, 138);
    TerminalPointingRight(c, 390, 37, 38, 375, 375, 31, 46);
    TerminalPointingRight(c, 390, 137, 138, 375, 375, 131, 145);

    return c;
}
