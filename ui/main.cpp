// The generated form comes first: its setupUi names its parameter after the
// form, which would otherwise shadow the global Form1 declared in main.h.
#include "ui_main.h"

#include "main.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>

#include "about_box.h"
#include "control_styles.h"
#include "picture_box.h"
#include "picture_box_accessible.h"
#include "report_menu.h"
#include "zerval/app/decimal_separator_holder.h"
#include "zerval/app/error_report.h"
#include "zerval/supply.h"

TForm1* Form1 = nullptr;

void LoadResources() {
    // The resources sit in a static library, where nothing else would keep
    // the linker from dropping them.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)loaded;
}

namespace {

// The form names "MS Sans Serif"; where that face is missing, Liberation Sans
// has the same metrics closely enough that no caption reaches the fields.
// The size is in pixels so that the layout does not depend on the screen's
// resolution.
void UseWindowFont(QWidget& form) {
    QFont font = form.font();
    if (!QFontDatabase::families().contains(font.family())) {
        font.setFamily(QStringLiteral("Liberation Sans"));
    }
    font.setPixelSize(11);
    form.setFont(font);
}

// A label is as wide as its text; an empty one measures as one blank. Its
// left edge and height stay, so a long text runs out at the window's edge
// and a shorter one leaves nothing of the longer one behind.
void FitToText(QLabel& label) {
    const QString text = label.text();
    const int width =
        label.fontMetrics().horizontalAdvance(text.isEmpty() ? QStringLiteral(" ") : text);
    label.resize(width, label.height());
}

void SetCaption(QLabel& label, const std::string& text) {
    label.setText(QString::fromStdString(text));
    FitToText(label);
    // The name says which quantity this is; a screen reader reads the value
    // from the description.
    label.setAccessibleDescription(label.text());
}

// Only the checked radio button is a tab stop; the other still takes the
// focus when clicked.
void KeepCheckedAsTabStop(QRadioButton& button) {
    QObject::connect(&button, &QAbstractButton::toggled, &button, [&button](bool checked) {
        button.setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    });
}

// The handler of a radio button runs only when that button becomes checked,
// never when it is unchecked or clicked while already checked.
void OnBecomingChecked(QRadioButton& button, TForm1* form, void (TForm1::*handler)()) {
    QObject::connect(&button, &QAbstractButton::toggled, form, [form, handler](bool checked) {
        if (checked) {
            zerval::app::Guard([form, handler] { (form->*handler)(); });
        }
    });
}

void OnClick(QAbstractButton& button, TForm1* form, void (TForm1::*handler)()) {
    QObject::connect(&button, &QAbstractButton::clicked, form, [form, handler] {
        zerval::app::Guard([form, handler] { (form->*handler)(); });
    });
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
    LoadResources();
    InstallPictureBoxAccessibility();
    ui_->setupUi(this);
    // Fixed frame: title bar, system menu, minimise and close, no maximise
    // and no sizing border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    move(284, 206);
    UseWindowFont(*this);
    for (QLabel* label : findChildren<QLabel*>()) {
        FitToText(*label);
    }
    PutTitleOnFrame(*ui_->RadioGroup1);
    ClickAnywhereInRect(*ui_->RadioButton1);
    ClickAnywhereInRect(*ui_->RadioButton2);

    // Connected only now, after the form has checked "Мостовая", so that no
    // handler runs while the window is being made.
    KeepCheckedAsTabStop(*ui_->RadioButton1);
    KeepCheckedAsTabStop(*ui_->RadioButton2);
    OnClick(*ui_->SpeedButton1, this, &TForm1::SpeedButton1Click);
    OnBecomingChecked(*ui_->RadioButton2, this, &TForm1::RadioButton2Click);
    OnBecomingChecked(*ui_->RadioButton1, this, &TForm1::RadioButton1Click);
    OnClick(*ui_->SpeedButton2, this, &TForm1::SpeedButton2Click);
    new ReportMenu(*this);
}

TForm1::~TForm1() {
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

TForm1::Inputs TForm1::ReadInputs() const {
    return {
        {
            ui_->Edit1->text().toStdString(),
            ui_->Edit2->text().toStdString(),
            ui_->Edit3->text().toStdString(),
            ui_->Edit4->text().toStdString(),
            ui_->Edit5->text().toStdString(),
            ui_->Edit6->text().toStdString(),
            ui_->Edit7->text().toStdString(),
        },
        ui_->RadioButton1->isChecked() ? zerval::RectifierScheme::HalfWave
                                       : zerval::RectifierScheme::Bridge,
    };
}

void TForm1::SpeedButton1Click() {
    const Inputs inputs = ReadInputs();
    const zerval::ResultTexts results =
        zerval::CalculateSupply(inputs.texts, inputs.scheme, zerval::app::DecimalSeparator());
    SetCaption(*ui_->Label14, results[0]);
    SetCaption(*ui_->Label15, results[1]);
    SetCaption(*ui_->Label2, results[2]);
}

void TForm1::RadioButton2Click() {
    ui_->Image1->setVisible(true);
    ui_->Image2->setVisible(false);
}

void TForm1::RadioButton1Click() {
    ui_->Image1->setVisible(false);
    ui_->Image2->setVisible(true);
}

void TForm1::SpeedButton2Click() {
    TAboutBox box(this);
    box.exec();
}
