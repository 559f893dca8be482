#include "schematics.h"

#include <cmath>

namespace {

// Hollow arrowhead pointing left. The tip may span two rows (tipTop, tipBottom)
// so that it closes neatly on a 2-px wire; the sides thicken inwards so the
// outer edge keeps the given extent.
void terminalPointingLeft(Canvas& c, int tipX, int tipTop, int tipBottom, int baseX0, int baseX1,
                          int baseTop, int baseBottom) {
    c.line2({tipX, tipTop}, {baseX0, baseTop}, 0, 1);
    c.line2({tipX, tipBottom}, {baseX0, baseBottom}, 0, -1);
    c.fill(baseX0, baseTop, baseX1, baseBottom);
}

// Hollow arrowhead pointing right; the base is the left edge.
void terminalPointingRight(Canvas& c, int tipX, int tipTop, int tipBottom, int baseX0, int baseX1,
                           int baseTop, int baseBottom) {
    c.line2({baseX0, baseTop}, {tipX, tipTop}, 0, 1);
    c.line2({baseX0, baseBottom}, {tipX, tipBottom}, 0, -1);
    c.fill(baseX0, baseTop, baseX1, baseBottom);
}

// Diode on a 45-degree wire of the bridge, pointing along (dx, dy) with
// dx, dy = +-1. The apex (the right-angled corner) sits on the wire, the legs
// are 14 px, one horizontal and one vertical, so the long side crosses the
// wire square to it; the cathode bar runs through the apex.
void bridgeDiode(Canvas& c, Point apex, int dx, int dy) {
    const int leg = 14;
    const Point b{apex.x - leg * dx, apex.y};
    const Point d{apex.x, apex.y - leg * dy};
    c.line2(apex, b, 0, -dy);  // horizontal leg, thickened towards the inside
    c.line2(apex, d, -dx, 0);  // vertical leg
    c.line2(b, d, dx, 0);      // long side
    // Bar square to the wire: the wire runs along (dx, dy), the bar along
    // (1, -dx * dy).
    const int half = 6;
    const int py = -dx * dy;
    c.line2({apex.x - half, apex.y - half * py}, {apex.x + half, apex.y + half * py}, dx, 0);
}

// Arrowhead-shaped diode on a vertical lead, pointing up at a straight bar:
// triangle base at rows baseY..baseY + 1, apex just under the bar.
void verticalDiode(Canvas& c, int leadX, int left, int right, int barY, int baseY) {
    c.fill(left, barY, right, barY + 1);
    c.fill(left, baseY, right, baseY + 1);
    c.line2({left, baseY}, {leadX, barY + 2}, 1, 0);
    c.line2({right, baseY}, {leadX + 1, barY + 2}, -1, 0);
}

// One quarter of an ellipse from its top point (crest) to its side point
// (end), set as a 1-px chain, stamped with a 2 x 2 brush that grows downwards
// and towards the middle of the plate.
void bend(Canvas& c, int crestX, int crestY, int endX, int endY) {
    const int a = std::abs(endX - crestX), b = endY - crestY;
    const int sx = endX > crestX ? 1 : -1;
    Point previous{crestX, crestY};
    for (int i = 0; i <= a; ++i) {
        const double u = static_cast<double>(i) / a;
        const int y = endY - static_cast<int>(std::lround(b * std::sqrt(1.0 - u * u)));
        const Point p{crestX + sx * i, y};
        for (const Point& q : linePoints(previous, p)) {
            c.fill(q.x, q.y, q.x - sx, q.y + 1);
        }
        previous = p;
    }
}

// Curved plate of a polarised capacitor: flat crest on top from crestLeft to
// crestRight, falling to endY at the outer ends.
void curvedPlate(Canvas& c, int left, int crestLeft, int crestRight, int right, int crestY,
                 int endY) {
    c.fill(crestLeft, crestY, crestRight, crestY + 1);
    bend(c, crestLeft, crestY, left, endY);
    bend(c, crestRight, crestY, right, endY);
}

// Outline rectangle with 2-px sides; both corners are on the outer edge.
void frame(Canvas& c, int x0, int y0, int x1, int y1) {
    c.fill(x0, y0, x1, y0 + 1);
    c.fill(x0, y1 - 1, x1, y1);
    c.fill(x0, y0, x0 + 1, y1);
    c.fill(x1 - 1, y0, x1, y1);
}

}  // namespace

Canvas drawBridgeSchematic() {
    Canvas c(394, 185);

    // Mains in at the upper terminal, through C1 to the top of the bridge. The
    // wire is 1 px so that it stands apart from the heavier rails.
    terminalPointingLeft(c, 4, 29, 29, 16, 17, 23, 36);
    c.fill(4, 29, 59, 29);
    c.fill(60, 17, 61, 42);
    c.fill(68, 17, 68, 42);
    c.letter(QStringLiteral("C1"), 53, 3, 68, 13);
    c.fill(69, 29, 137, 29);
    c.fill(136, 29, 137, 54);

    // The bridge: a square on its corner, top (136, 54), left (101, 89),
    // right (172, 89), bottom (136, 125), one diode on each side. The left
    // diodes point away from the left corner, the right ones towards the
    // right corner: joined anodes on the left (minus), joined cathodes on the
    // right (plus).
    c.line2({136, 54}, {101, 89}, 1, 0);
    c.line2({137, 54}, {172, 89}, -1, 0);
    c.line2({101, 90}, {136, 125}, 1, 0);
    c.line2({172, 90}, {137, 125}, -1, 0);
    bridgeDiode(c, {122, 68}, 1, -1);
    bridgeDiode(c, {122, 111}, 1, 1);
    bridgeDiode(c, {158, 75}, 1, 1);
    bridgeDiode(c, {158, 104}, 1, -1);
    c.letter(QStringLiteral("BR1"), 152, 40, 177, 49);

    // Lower mains wire: down from the bottom corner, then left to its
    // terminal, crossing the minus rail at (76, 149) without touching it.
    c.fill(136, 125, 137, 150);
    c.fill(4, 149, 137, 150);
    terminalPointingLeft(c, 4, 149, 150, 16, 17, 144, 156);

    // Minus rail: left from the left corner, down past the crossing, right to
    // the lower output terminal.
    c.fill(76, 89, 101, 90);
    c.fill(76, 89, 77, 174);
    c.fill(76, 173, 390, 174);
    terminalPointingRight(c, 390, 173, 174, 378, 379, 168, 180);

    // Plus rail from the right corner to the upper output terminal.
    c.fill(172, 89, 390, 90);
    terminalPointingRight(c, 390, 89, 90, 378, 379, 83, 96);

    // C2, polarised, straight plate towards plus; 1-px leads.
    c.fill(209, 91, 209, 130);
    c.fill(197, 131, 221, 132);
    curvedPlate(c, 197, 203, 216, 221, 138, 144);
    c.fill(209, 140, 209, 172);
    c.dot(207, 87, 6);
    c.dot(207, 171, 6);
    c.letter(QStringLiteral("C2"), 230, 128, 248, 138);

    // D1, the zener: cathode bar up to plus, its right end bent down.
    c.fill(281, 91, 282, 124);
    verticalDiode(c, 281, 269, 294, 125, 137);
    c.fill(293, 127, 294, 132);
    c.fill(281, 127, 282, 172);
    c.dot(279, 87, 6);
    c.dot(279, 171, 6);
    c.letter(QStringLiteral("D1"), 302, 128, 317, 138);

    // R1, the load.
    c.fill(341, 91, 342, 112);
    frame(c, 336, 113, 347, 150);
    c.fill(341, 151, 342, 172);
    c.dot(339, 87, 6);
    c.dot(339, 171, 6);
    c.letter(QStringLiteral("R1"), 355, 116, 370, 126);

    return c;
}

Canvas drawHalfWaveSchematic() {
    Canvas c(394, 151);

    terminalPointingLeft(c, 4, 37, 38, 18, 19, 31, 46);
    terminalPointingLeft(c, 4, 137, 138, 18, 19, 131, 145);

    // Upper rail with C1 and D2 in series.
    c.fill(4, 37, 70, 38);
    c.fill(71, 24, 72, 53);
    c.fill(79, 24, 80, 53);
    c.letter(QStringLiteral("C1"), 62, 7, 80, 19);
    c.fill(81, 37, 390, 38);

    // D2 points along the rail to the output: anode towards C1.
    c.fill(161, 24, 162, 53);
    c.line2({161, 24}, {174, 37}, 0, 1);
    c.line2({161, 53}, {174, 38}, 0, -1);
    c.fill(175, 24, 176, 53);
    c.letter(QStringLiteral("D2"), 162, 7, 183, 19);

    // D1 across the rails, cathode up: it carries the other half-cycle past
    // the load.
    c.fill(118, 39, 119, 79);
    verticalDiode(c, 118, 104, 133, 80, 94);
    c.fill(118, 82, 119, 136);
    c.dot(115, 34, 8);
    c.dot(115, 134, 8);
    c.letter(QStringLiteral("D1"), 143, 84, 160, 95);

    // C2, polarised, straight plate towards the upper rail.
    c.fill(232, 39, 233, 86);
    c.fill(218, 87, 247, 88);
    curvedPlate(c, 218, 226, 239, 247, 95, 103);
    c.fill(232, 97, 233, 136);
    c.dot(229, 34, 8);
    c.dot(229, 134, 8);
    c.letter(QStringLiteral("C2"), 257, 84, 279, 95);

    // R1, the load.
    c.fill(317, 39, 318, 65);
    frame(c, 312, 66, 324, 110);
    c.fill(317, 111, 318, 136);
    c.dot(314, 34, 8);
    c.dot(314, 134, 8);
    c.letter(QStringLiteral("R1"), 334, 69, 351, 81);

    c.fill(4, 137, 390, 138);
    terminalPointingRight(c, 390, 37, 38, 375, 375, 31, 46);
    terminalPointingRight(c, 390, 137, 138, 375, 375, 131, 145);

    return c;
}
