// The main window: its controls come from main.ui; this class adds the four
// handlers that read, compute and write.
#pragma once

#include <QWidget>
#include <memory>

#include "zerval/supply.h"

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // What Calculate and the report read: the seven field texts in field
    // order and the chosen scheme.
    struct Inputs {
        zerval::FieldTexts texts;
        zerval::RectifierScheme scheme = zerval::RectifierScheme::Bridge;
    };
    Inputs ReadInputs() const;

    // The four handlers, reached through their controls as a user reaches
    // them; the constructor connects each inside the application's guard.
  private slots:
    // Calculate: the seven field texts and the scheme in, the three results
    // out. Writes nothing unless the whole calculation succeeds.
    void SpeedButton1Click();
    // The bridge scheme has been chosen: its schematic replaces the other.
    void RadioButton2Click();
    // The half-wave scheme has been chosen.
    void RadioButton1Click();
    // About: the author message in a modal box.
    void SpeedButton2Click();

  private:
    std::unique_ptr<Ui::TForm1> ui_;
};

// Makes the pictures and the icon compiled into this library available under
// ":/pictures/". Safe to call more than once; the window calls it itself.
void LoadResources();

// The program's one main window, set by start-up.
extern TForm1* Form1;
