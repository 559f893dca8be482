// The few symbols the report's schematic and the scheme pictures are drawn
// with, as SVG elements: one look for every picture the program draws.
#pragma once

#include <string>
#include <string_view>

#include "zerval/text/format.h"

namespace zerval::design {

// The text of SVG elements, written the way a stream is, but of strings and
// whole numbers only: no stream, whose locale machinery the page's module
// would carry for nothing.
class SvgText {
  public:
    SvgText& operator<<(std::string_view text) {
        text_ += text;
        return *this;
    }
    SvgText& operator<<(int number) {
        text_ += std::to_string(number);
        return *this;
    }
    const std::string& str() const { return text_; }

  private:
    std::string text_;
};

class Drawing {
  public:
    static constexpr int kLineHeight = 17;

    void Wire(int x1, int y1, int x2, int y2) {
        out_ << "<line x1='" << x1 << "' y1='" << y1 << "' x2='" << x2 << "' y2='" << y2 << "'/>\n";
    }
    void Dot(int x, int y) {
        out_ << "<circle cx='" << x << "' cy='" << y << "' r='3' class='dot'/>\n";
    }
    // Every label goes through the escape, whatever made it. A label of
    // several lines (split at '\n') goes down from y.
    void Label(int x, int y, const std::string& text, const char* anchor = "start") {
        std::size_t start = 0;
        for (int line_y = y;; line_y += kLineHeight) {
            const std::size_t end = text.find('\n', start);
            out_ << "<text x='" << x << "' y='" << line_y << "' text-anchor='" << anchor << "'>"
                 << EscapeHtml(text.substr(start, end - start)) << "</text>\n";
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }
    void ResistorH(int cx, int y) {
        out_ << "<rect x='" << cx - 22 << "' y='" << y - 7
             << "' width='44' height='14' class='part'/>\n";
    }
    void ResistorV(int x, int cy) {
        out_ << "<rect x='" << x - 7 << "' y='" << cy - 22
             << "' width='14' height='44' class='part'/>\n";
    }
    // One part's drawing as a group named by its designator, so that the
    // picture can be read back part by part.
    template <typename Draw>
    void Part(const std::string& name, Draw draw) {
        out_ << "<g data-part='" << EscapeHtml(name) << "'>\n";
        draw();
        out_ << "</g>\n";
    }
    // A resistor's box crossed by the slanted line of a voltage-dependent one.
    void VaristorV(int x, int cy) {
        ResistorV(x, cy);
        Wire(x - 12, cy + 16, x + 12, cy - 16);
    }
    void FuseH(int cx, int y) {
        ResistorH(cx, y);
        Wire(cx - 22, y, cx + 22, y);
    }
    void CapacitorH(int cx, int y) {
        Mask(cx - 5, y - 14, 10, 28);
        Wire(cx - 4, y - 14, cx - 4, y + 14);
        Wire(cx + 4, y - 14, cx + 4, y + 14);
    }
    void CapacitorV(int x, int cy, bool polarised) {
        Mask(x - 16, cy - 5, 32, 10);
        Wire(x - 16, cy - 4, x + 16, cy - 4);
        out_ << "<rect x='" << x - 16 << "' y='" << cy + 2 << "' width='32' height='4' class='"
             << (polarised ? "fill" : "part") << "'/>\n";
        if (polarised) {
            Label(x - 22, cy - 8, "+", "middle");
        }
    }
    // Anode below, cathode above.
    void DiodeUp(int x, int cy, bool zener = false) {
        out_ << "<path class='part' d='M" << x - 9 << "," << cy + 8 << " L" << x + 9 << ","
             << cy + 8 << " L" << x << "," << cy - 8 << " Z'/>\n";
        Wire(x - 9, cy - 8, x + 9, cy - 8);
        if (zener) {
            Wire(x - 9, cy - 8, x - 13, cy - 12);
            Wire(x + 9, cy - 8, x + 13, cy - 4);
        }
    }
    // Anode left, cathode right.
    void DiodeRight(int cx, int y) {
        out_ << "<path class='part' d='M" << cx - 8 << "," << y - 9 << " L" << cx - 8 << ","
             << y + 9 << " L" << cx + 8 << "," << y << " Z'/>\n";
        Wire(cx + 8, y - 9, cx + 8, y + 9);
    }
    void Source(int x, int cy) {
        out_ << "<circle cx='" << x << "' cy='" << cy << "' r='18' class='part'/>\n";
        out_ << "<path d='M" << x - 10 << "," << cy << " q5,-10 10,0 t10,0' class='wave'/>\n";
    }
    void BridgeBox(int x, int y, int w, int h) {
        out_ << "<rect x='" << x << "' y='" << y << "' width='" << w << "' height='" << h
             << "' class='part'/>\n";
        DiodeRight(x + w / 2, y + h / 2);
        Wire(x + w / 2 - 20, y + h / 2, x + w / 2 - 8, y + h / 2);
        Wire(x + w / 2 + 8, y + h / 2, x + w / 2 + 20, y + h / 2);
    }
    // A connection's hollow arrowhead, its tip at (x, y), pointing left
    // (direction -1) or right (+1).
    void Terminal(int x, int y, int direction) {
        const int base = x - 10 * direction;
        out_ << "<path class='part' d='M" << x << "," << y << " L" << base << "," << y - 5 << " L"
             << base << "," << y + 5 << " Z'/>\n";
    }
    // A diode on the wire from (x1, y1) to (x2, y2), halfway along it, its
    // cathode towards the second end.
    void DiodeAlong(int x1, int y1, int x2, int y2) {
        const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        const int degrees = x2 > x1 ? (y2 > y1 ? 45 : -45) : (y2 > y1 ? 135 : -135);
        out_ << "<g transform='rotate(" << degrees << " " << cx << " " << cy << ")'>\n";
        DiodeRight(cx, cy);
        out_ << "</g>\n";
    }
    std::string Svg(int width, int height) const {
        SvgText svg;
        svg << "<svg class='schematic' xmlns='http://www.w3.org/2000/svg' viewBox='0 0 " << width
            << " " << height << "' width='" << width << "' height='" << height
            << "' role='img' aria-label='schematic'>\n"
            << "<style>line,path.wave{stroke:#000;stroke-width:2;fill:none}"
               ".part{stroke:#000;stroke-width:2;fill:#fff}.fill{fill:#000}.dot{fill:#000}"
               "text{font:13px 'Liberation Sans',Arial,sans-serif}</style>\n"
            << out_.str() << "</svg>\n";
        return svg.str();
    }

  private:
    void Mask(int x, int y, int w, int h) {
        out_ << "<rect x='" << x << "' y='" << y << "' width='" << w << "' height='" << h
             << "' fill='#fff' stroke='none'/>\n";
    }
    SvgText out_;
};

}  // namespace zerval::design
