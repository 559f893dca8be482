#include "zerval/simulation/netlist.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "zerval/text/format.h"

namespace zerval::design {
namespace {

constexpr char kGround[] = "0";

std::string RenamedNode(const std::string& node, const std::string& suffix) {
    return node == kGround ? node : node + suffix;
}

template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out: the page's compiler, clang 14, deduces no aggregate's
// template arguments by itself.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

std::string Probe::Text() const {
    return (kind == Kind::Voltage ? "v(" : "i(") + target + ")";
}

std::string Probe::VectorName() const {
    std::string name = Text();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

Probe Probe::Renamed(const std::string& suffix) const {
    return {kind, kind == Kind::Voltage ? RenamedNode(target, suffix) : target + suffix};
}

std::string ControlBlock(double step, double seconds, const std::string& vectors,
                         const std::string& before_quit) {
    std::ostringstream block;
    block << ".control\n"
             "set wr_singlescale\n"
             "set wr_vecnames\n"
             "option numdgt=8\n"
             "tran "
          << PlainNumber(step) << " " << PlainNumber(seconds) << " 0 " << PlainNumber(step)
          << " uic\n"
             "wrdata "
          << kWavesFile << " " << vectors << "\n"
          << before_quit
          << "quit\n"
             ".endc\n"
             ".end\n";
    return block.str();
}

void Deck::Comment(std::string text) {
    lines_.emplace_back(CommentLine{std::move(text)});
}

void Deck::Add(std::string name, std::vector<std::string> nodes, std::string value) {
    lines_.emplace_back(Element{std::move(name), std::move(nodes), "", {{std::move(value)}}});
}

void Deck::AddWithModel(std::string name, std::vector<std::string> nodes, std::string model) {
    lines_.emplace_back(Element{std::move(name), std::move(nodes), std::move(model), {}});
}

void Deck::AddExpression(std::string name, std::vector<std::string> nodes,
                         std::vector<ValuePiece> value) {
    lines_.emplace_back(Element{std::move(name), std::move(nodes), "", std::move(value)});
}

void Deck::AddModel(std::string name, std::string parameters, bool shared) {
    lines_.emplace_back(Model{std::move(name), std::move(parameters), shared});
}

void Deck::Option(std::string text) {
    lines_.emplace_back(OptionLine{std::move(text)});
}

const Model* Deck::FindModel(const std::string& name) const {
    for (const Line& line : lines_) {
        if (const auto* model = std::get_if<Model>(&line); model && model->name == name) {
            return model;
        }
    }
    return nullptr;
}

void Deck::Append(const Deck& other) {
    for (const Line& line : other.lines_) {
        if (const auto* model = std::get_if<Model>(&line)) {
            if (const Model* mine = FindModel(model->name)) {
                if (mine->parameters != model->parameters) {
                    throw std::logic_error("two models named " + model->name + " differ");
                }
                continue;
            }
        }
        lines_.push_back(line);
    }
}

Deck Deck::Renamed(const std::string& suffix) const {
    Deck copy(title_);
    const auto renamed_model = [&](const std::string& name) {
        const Model* model = FindModel(name);
        return model && !model->shared ? name + suffix : name;
    };
    for (const Line& line : lines_) {
        copy.lines_.push_back(std::visit(
            Overloaded{
                [](const CommentLine& comment) -> Line { return comment; },
                [](const OptionLine& option) -> Line { return option; },
                [&](const Model& model) -> Line {
                    return Model{renamed_model(model.name), model.parameters, model.shared};
                },
                [&](const Element& element) -> Line {
                    Element e = element;
                    e.name += suffix;
                    for (std::string& node : e.nodes) {
                        node = RenamedNode(node, suffix);
                    }
                    if (!e.model.empty()) {
                        e.model = renamed_model(e.model);
                    }
                    for (ValuePiece& piece : e.value) {
                        if (piece.node) {
                            piece.text = RenamedNode(piece.text, suffix);
                        }
                    }
                    return e;
                },
            },
            line));
    }
    if (control_) {
        Control control = *control_;
        for (Probe& vector : control.vectors) {
            vector = vector.Renamed(suffix);
        }
        copy.control_ = std::move(control);
    }
    return copy;
}

std::vector<Element> Deck::Elements() const {
    return LinesOf<Element>();
}

std::vector<Model> Deck::Models() const {
    return LinesOf<Model>();
}

bool Deck::Measures(const Probe& probe) const {
    return std::any_of(lines_.begin(), lines_.end(), [&probe](const Line& line) {
        const auto* element = std::get_if<Element>(&line);
        if (element == nullptr) {
            return false;
        }
        if (probe.kind == Probe::Kind::Current) {
            // ngspice measures a current through a voltage source.
            return element->name == probe.target && element->name.starts_with("V");
        }
        return std::find(element->nodes.begin(), element->nodes.end(), probe.target) !=
               element->nodes.end();
    });
}

std::string Deck::CircuitText() const {
    std::ostringstream text;
    for (const Line& line : lines_) {
        std::visit(Overloaded{
                       [&](const CommentLine& comment) {
                           text << (comment.text.empty() ? "*" : "* " + comment.text);
                       },
                       [&](const OptionLine& option) { text << ".options " << option.text; },
                       [&](const Model& model) {
                           text << ".model " << model.name << " " << model.parameters;
                       },
                       [&](const Element& element) {
                           text << element.name;
                           for (const std::string& node : element.nodes) {
                               text << " " << node;
                           }
                           if (!element.model.empty()) {
                               text << " " << element.model;
                           }
                           if (!element.value.empty()) {
                               text << " ";
                           }
                           for (const ValuePiece& piece : element.value) {
                               text << piece.text;
                           }
                       },
                   },
                   line);
        text << "\n";
    }
    return text.str();
}

std::string Deck::Text() const {
    std::string text = title_ + "\n" + CircuitText();
    if (control_) {
        std::string vectors;
        for (const Probe& vector : control_->vectors) {
            vectors += (vectors.empty() ? "" : " ") + vector.Text();
        }
        text += ControlBlock(control_->step, control_->seconds, vectors, control_->before_quit);
    }
    return text;
}

}  // namespace zerval::design
