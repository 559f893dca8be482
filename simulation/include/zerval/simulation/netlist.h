// A SPICE deck as data: a title, then comments, elements, models and
// options in the order they print, and the control block that runs it. It
// prints itself, and a copy of it renamed by a suffix shares nothing with
// another copy but the ground and the models marked shared, so that two
// copies run side by side in one deck.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zerval/simulation/probes.h"

namespace zerval::design {

// A piece of an element's value: text as it is, or a node named in an
// expression (a behavioural source's V(a,b)), renamed with the nodes.
struct ValuePiece {
    std::string text;
    bool node = false;
};

struct Element {
    std::string name;
    std::vector<std::string> nodes;
    // A model the element uses, printed right after its nodes.
    std::string model;
    std::vector<ValuePiece> value;
};

struct Model {
    std::string name;
    std::string parameters;  // "D(IS=… RS=…)"
    // The same in every copy of the circuit: kept once, never renamed.
    bool shared = false;
};

// The file a deck's control block writes its vectors to.
inline constexpr char kWavesFile[] = "waves.txt";

// A transient run of `seconds` in steps of `step` from the initial
// conditions, writing `vectors` with their names; before_quit is any lines
// to put before the quit.
struct Control {
    double step = 0;
    double seconds = 0;
    std::vector<Probe> vectors;
    std::string before_quit;
};

// The end of a deck: a transient run of `seconds` in steps of `step` from
// the initial conditions, the vectors written with their names to
// kWavesFile, then quit; before_quit is any lines to put before the quit.
std::string ControlBlock(double step, double seconds, const std::string& vectors,
                         const std::string& before_quit = "");

class Deck {
  public:
    Deck() = default;
    explicit Deck(std::string title) : title_(std::move(title)) {}

    // "* text", or a bare "*" for an empty one.
    void Comment(std::string text);
    void Add(std::string name, std::vector<std::string> nodes, std::string value);
    void AddWithModel(std::string name, std::vector<std::string> nodes, std::string model);
    void AddExpression(std::string name, std::vector<std::string> nodes,
                       std::vector<ValuePiece> value);
    void AddModel(std::string name, std::string parameters, bool shared = false);
    // ".options text"
    void Option(std::string text);
    void SetControl(double step, double seconds, std::vector<Probe> vectors,
                    std::string before_quit = "") {
        control_ = Control{step, seconds, std::move(vectors), std::move(before_quit)};
    }

    // Every line of the other deck after this one's, but a model this one
    // already has; a model of the same name and other parameters is a
    // fault of the caller (std::logic_error).
    void Append(const Deck& other);

    // Every element and node but the ground "0", every model not shared,
    // and the vectors with them, carry the suffix.
    Deck Renamed(const std::string& suffix) const;

    const std::string& Title() const { return title_; }
    const std::optional<Control>& Analysis() const { return control_; }
    // The elements and the models, each in the order they print.
    std::vector<Element> Elements() const;
    std::vector<Model> Models() const;
    // Whether the deck has the node or the source a probe measures.
    bool Measures(const Probe& probe) const;

    // The title, the circuit and the control block: the deck as ngspice
    // reads it.
    std::string Text() const;
    // The circuit's lines alone.
    std::string CircuitText() const;

  private:
    struct CommentLine {
        std::string text;
    };
    struct OptionLine {
        std::string text;
    };
    using Line = std::variant<CommentLine, Element, Model, OptionLine>;
    const Model* FindModel(const std::string& name) const;
    // The lines of one kind, in print order.
    template <typename Kind>
    std::vector<Kind> LinesOf() const {
        std::vector<Kind> found;
        for (const Line& line : lines_) {
            if (const auto* kind = std::get_if<Kind>(&line)) {
                found.push_back(*kind);
            }
        }
        return found;
    }

    std::string title_;
    std::vector<Line> lines_;
    std::optional<Control> control_;
};

}  // namespace zerval::design
