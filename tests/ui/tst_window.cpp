// The main window against its layout table, its start state, Calculate with
// its error path, and the keyboard and mouse rules of its controls.
#include <QAccessible>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "main.h"
#include "picture_box.h"
#include "window_fixture.h"
#include "zerval/app/decimal_separator_holder.h"

namespace {

const QString kDefaults[] = {"0", "0", "0", "240", "200", "5", "0,2"};

bool IsRed(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

}  // namespace

class WindowTest : public WindowFixture {
    Q_OBJECT

  private slots:
    void init() { OpenWindow(); }

    void cleanup() { CloseWindow(); }

    void controls_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("red");

        const auto row = [](const char* name, const char* cls, const char* parent, QRect rect,
                            const QString& text, bool red) {
            QTest::newRow(name) << QString(cls) << QString(parent) << rect << text << red;
        };
        row("SpeedButton1", "QPushButton", "Form1", {8, 536, 65, 22}, "Расчет", false);
        row("Label6", "QLabel", "Form1", {8, 298, 164, 13}, "Выходное напряжение, Uвых, В:", false);
        row("Label7", "QLabel", "Form1", {8, 322, 209, 13},
            "Максимальный ток нагрузки, Iн max, mA:", false);
        row("Label8", "QLabel", "Form1", {8, 346, 200, 13},
            "Минимальный ток нагрузки, Iн min, mA:", false);
        row("Label9", "QLabel", "Form1", {8, 418, 230, 13},
            "Минимальный ток стабилизации, Iст min, mA:", false);
        row("Label10", "QLabel", "Form1", {8, 370, 223, 13},
            "Максимальное напряжение сети, Uc max, В", false);
        row("Label11", "QLabel", "Form1", {8, 394, 217, 13},
            "Минимальное напряжение сети, Uc min, В:", false);
        row("Label12", "QLabel", "Form1", {8, 466, 220, 13},
            "Емкость гасящего конденсатора C1, мкФ:", true);
        row("Label13", "QLabel", "Form1", {8, 490, 264, 13},
            "Максимальный ток через стабилитрон, Iст max, mA:", true);
        row("Label14", "QLabel", "Form1", {280, 466, 3, 13}, "", true);
        row("Label15", "QLabel", "Form1", {280, 490, 3, 13}, "", true);
        row("Label1", "QLabel", "Form1", {8, 514, 254, 13},
            "Емкость сглаживающего конденсатора С2, мкФ:", true);
        row("Label2", "QLabel", "Form1", {280, 514, 3, 13}, "", true);
        row("Label3", "QLabel", "Form1", {8, 442, 230, 13},
            "Размах пульсаций напряжения на выходе, В:", false);
        row("SpeedButton2", "QPushButton", "Form1", {320, 536, 73, 22}, "Об авторе...", false);
        row("Panel1", "QFrame", "Form1", {8, 88, 377, 193}, "", false);
        row("Image2", "TPictureBox", "Panel1", {8, 16, 353, 153}, "", false);
        row("Image1", "TPictureBox", "Panel1", {8, 8, 361, 177}, "", false);
        row("RadioGroup1", "QGroupBox", "Form1", {8, 16, 377, 65}, "Схема выпрямления", false);
        row("RadioButton1", "QRadioButton", "Form1", {16, 32, 129, 17}, "Однополупериодная", false);
        row("RadioButton2", "QRadioButton", "Form1", {16, 56, 113, 17}, "Мостовая", false);
        for (int i = 1; i <= 7; ++i) {
            const QByteArray name = "Edit" + QByteArray::number(i);
            QTest::newRow(name.constData()) << QString("QLineEdit") << QString("Form1")
                                            << QRect(280, 290 + 24 * (i - 1), i == 7 ? 57 : 58, 21)
                                            << kDefaults[i - 1] << false;
        }
    }

    void controls() {
        QFETCH(QString, className);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, red);

        QWidget* widget = Find<QWidget>(QTest::currentDataTag());
        QCOMPARE(widget->metaObject()->className(), className);
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        QVERIFY(widget->isVisible());
        QVERIFY(widget->isEnabled());
        QCOMPARE(IsRed(widget), red);
        QCOMPARE(widget->font().pixelSize(), 11);
        QVERIFY2(widget->font().family() == "MS Sans Serif" ||
                     widget->font().family() == "Liberation Sans",
                 qPrintable(widget->font().family()));

        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->pos(), geometry.topLeft());
            QCOMPARE(label->height(), geometry.height());
            // Each label measures its own text; in the substitute face the
            // widths stay within a few pixels of the table's.
            const QFontMetrics metrics(label->font());
            QCOMPARE(label->width(), metrics.horizontalAdvance(text.isEmpty() ? " " : text));
            QVERIFY2(qAbs(label->width() - geometry.width()) <= 10,
                     qPrintable(QString::number(label->width())));
            // No caption runs into the fields.
            QVERIFY(label->x() + label->width() < 280 || label->x() == 280);
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QCOMPARE(button->text(), text);
            QVERIFY(button->shortcut().isEmpty());
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QCOMPARE(edit->text(), text);
            QVERIFY(!edit->isReadOnly());
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(group->title(), text);
            QCOMPARE(group->focusPolicy(), Qt::NoFocus);
        }
        if (auto* push = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(push->focusPolicy(), Qt::NoFocus);
            QVERIFY(!push->isFlat());
            QVERIFY(!push->isDefault());
            QVERIFY(!push->autoDefault());
        }
        if (className == "QFrame") {
            auto* panel = static_cast<QFrame*>(widget);
            QCOMPARE(panel->palette().color(QPalette::Window), QColor(Qt::white));
            QVERIFY(panel->autoFillBackground());
            QCOMPARE(panel->frameShape(), QFrame::Box);
            QCOMPARE(panel->frameShadow(), QFrame::Raised);
            QCOMPARE(panel->lineWidth(), 1);
            QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        }
        if (className == "TPictureBox") {
            QVERIFY(!widget->autoFillBackground());
            QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
        }
    }

    // The tab order of the table: the radio buttons, then the fields.
    void tabOrder() {
        QStringList order;
        QWidget* widget = form_.get();
        do {
            widget = widget->nextInFocusChain();
            if (widget->focusPolicy() != Qt::NoFocus) {
                order << widget->objectName();
            }
        } while (widget != form_.get());
        QCOMPARE(order, QStringList({"RadioButton1", "RadioButton2", "Edit1", "Edit2", "Edit3",
                                     "Edit4", "Edit5", "Edit6", "Edit7"}));
    }

    void startState() {
        QCOMPARE(form_->windowTitle(), QString("Зерваль"));
        QCOMPARE(form_->size(), QSize(395, 570));
        QCOMPARE(form_->minimumSize(), QSize(395, 570));
        QCOMPARE(form_->maximumSize(), QSize(395, 570));
        QCOMPARE(form_->pos(), QPoint(284, 206));
        QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form_->windowFlags() & Qt::WindowCloseButtonHint);

        QCOMPARE(Fields(), QStringList(std::begin(kDefaults), std::end(kDefaults)));
        QVERIFY(Find<QRadioButton>("RadioButton2")->isChecked());
        QVERIFY(!Find<QRadioButton>("RadioButton1")->isChecked());
        QCOMPARE(QApplication::focusWidget(), Find<QWidget>("RadioButton2"));
        QCOMPARE(Results(), QStringList({"", "", ""}));
        QVERIFY(Find<QWidget>("Image1")->isVisible());
        QVERIFY(Find<QWidget>("Image2")->isVisible());
    }

    // The frame's title sits on its top edge, and that edge runs above the
    // radio buttons: no line of the frame crosses either button.
    void groupFrameTitleOnItsEdge() {
        auto* group = Find<QGroupBox>("RadioGroup1");
        const QImage image = group->grab().toImage();
        const QRgb background = group->palette().color(QPalette::Window).rgb();

        // Rows drawn across the right half, which the title does not reach.
        QList<int> edge_rows;
        const int from = image.width() / 2;
        const int to = image.width() - 4;
        for (int y = 0; y < image.height() / 2; ++y) {
            int drawn = 0;
            for (int x = from; x < to; ++x) {
                drawn += image.pixel(x, y) != background ? 1 : 0;
            }
            if (drawn * 10 > (to - from) * 9) {
                edge_rows << y;
            }
        }
        QVERIFY(!edge_rows.isEmpty());
        for (const int y : edge_rows) {
            QVERIFY2(group->y() + y < 30, qPrintable(QString::number(group->y() + y)));
        }

        for (const char* name : {"RadioButton1", "RadioButton2"}) {
            const QRect button = Find<QRadioButton>(name)->geometry().translated(-group->pos());
            const QRect inside = button & image.rect();
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    QVERIFY2(image.pixel(x, y) == background,
                             qPrintable(QString("%1 at %2,%3").arg(name).arg(x).arg(y)));
                }
            }
        }

        // The title's ink reaches above and below the edge and ends above the
        // first button.
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 100) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        QVERIFY(top < edge_rows.front());
        QVERIFY(bottom > edge_rows.back());
        QVERIFY(group->y() + bottom < Find<QRadioButton>("RadioButton1")->y());
    }

    // A screen reader reads every field and every result with its caption.
    void accessibility_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        const char* const fields[][2] = {{"Edit1", "Label6"},    {"Edit2", "Label7"},
                                         {"Edit3", "Label8"},    {"Edit4", "Label10"},
                                         {"Edit5", "Label11"},   {"Edit6", "Label9"},
                                         {"Edit7", "Label3"},    {"Label14", "Label12"},
                                         {"Label15", "Label13"}, {"Label2", "Label1"}};
        for (const auto& pair : fields) {
            QTest::newRow(pair[0]) << QString(pair[0]) << QString(pair[1]);
        }
    }

    void accessibility() {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QWidget* widget = Find<QWidget>(qPrintable(control));
        auto* label = Find<QLabel>(qPrintable(caption));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QString expected = label->text();
        if (expected.endsWith(':')) {
            expected.chop(1);
        }
        QCOMPARE(accessible->text(QAccessible::Name).remove(QRegularExpression(":$")), expected);
        if (qobject_cast<QLineEdit*>(widget) != nullptr) {
            QCOMPARE(label->buddy(), widget);
        }
    }

    void calculate_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<bool>("halfWave");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("results");
        const QStringList defaults(std::begin(kDefaults), std::end(kDefaults));
        QTest::newRow("defaults, bridge")
            << ',' << false << defaults << QStringList{"0,0875", "6", "0"};
        QTest::newRow("defaults, half-wave")
            << ',' << true << defaults << QStringList{"0,175", "6", "0"};
        QTest::newRow("12 V supply")
            << ',' << false << QStringList{"12", "100", "20", "250", "200", "5", "0,5"}
            << QStringList{"1,91805845511482", "112,400835073069", "1500"};
        QTest::newRow("period separator")
            << '.' << false << QStringList{"12", "100", "20", "250", "200", "5", "0.5"}
            << QStringList{"1.91805845511482", "112.400835073069", "1500"};
    }

    void calculate() {
        QFETCH(char, separator);
        QFETCH(bool, halfWave);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, results);
        zerval::app::SetDecimalSeparator(separator);
        SetFields(fields);
        if (halfWave) {
            QTest::mouseClick(Find<QRadioButton>("RadioButton1"), Qt::LeftButton);
        }
        Click("SpeedButton1");
        QCOMPARE(Results(), results);
        // Calculate never rewrites a field nor changes the scheme.
        QCOMPARE(Fields(), fields);
        QCOMPARE(Find<QRadioButton>("RadioButton1")->isChecked(), halfWave);
    }

    // A failing Calculate shows its error and leaves every label, field and
    // the scheme as they were.
    void calculateFails_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<bool>("calculateFirst");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("default ripple under a period")
            << '.' << false << 7 << "0,2"
            << "'0,2' is not a valid floating point value.";
        QTest::newRow("letters after a good result")
            << ',' << true << 1 << "abc"
            << "'abc' is not a valid floating point value.";
        QTest::newRow("empty field") << ',' << true << 4 << ""
                                     << "'' is not a valid floating point value.";
        QTest::newRow("zero ripple") << ',' << true << 7 << "0"
                                     << "Invalid floating point operation.";
        QTest::newRow("markup is shown as typed")
            << ',' << true << 2 << "<b>1</b>"
            << "'<b>1</b>' is not a valid floating point value.";
    }

    void calculateFails() {
        QFETCH(char, separator);
        QFETCH(bool, calculateFirst);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        if (calculateFirst) {
            zerval::app::SetDecimalSeparator(',');
            Click("SpeedButton1");
            QCOMPARE(Results(), QStringList({"0,0875", "6", "0"}));
        }
        const QStringList before = Results();
        zerval::app::SetDecimalSeparator(separator);
        Edit(field)->setText(text);
        const QStringList fields = Fields();

        ModalBoxes::Seen seen;
        boxes_->ExpectMessageBox(&seen);
        Click("SpeedButton1");
        QCOMPARE(boxes_->Pending(), 0);
        QCOMPARE(seen.text, message);
        QCOMPARE(seen.caption, QString("Зерваль"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(Results(), before);
        QCOMPARE(Fields(), fields);
        QVERIFY(Find<QRadioButton>("RadioButton2")->isChecked());
        // The window goes on working afterwards.
        QVERIFY(form_->isEnabled());
    }

    void twoErrorsGiveTwoBoxes() {
        Edit(3)->setText("x");
        ModalBoxes::Seen first;
        ModalBoxes::Seen second;
        boxes_->ExpectMessageBox(&first);
        boxes_->ExpectMessageBox(&second);
        Click("SpeedButton1");
        Click("SpeedButton1");
        QCOMPARE(boxes_->Pending(), 0);
        QCOMPARE(first.text, QString("'x' is not a valid floating point value."));
        QCOMPARE(second.text, first.text);
    }

    void tabCycle() {
        const QStringList forward = {"Edit1", "Edit2", "Edit3",        "Edit4", "Edit5",
                                     "Edit6", "Edit7", "RadioButton2", "Edit1"};
        for (const QString& name : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
            if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
                // Entered by keyboard, a field selects its text for typing over.
                QCOMPARE(edit->selectedText(), edit->text());
            }
        }
        const QStringList backward = {"RadioButton2", "Edit7", "Edit6"};
        for (const QString& name : backward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
        // Once chosen, the half-wave button takes the bridge button's place.
        QTest::mouseClick(Find<QRadioButton>("RadioButton1"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("RadioButton1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("Edit7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("RadioButton1"));
    }

    void enterAndEscapeStartNothing() {
        for (int i = 1; i <= 7; ++i) {
            Edit(i)->setFocus();
            QTest::keyClick(Edit(i), Qt::Key_Return);
            QTest::keyClick(Edit(i), Qt::Key_Enter);
            QTest::keyClick(Edit(i), Qt::Key_Escape);
        }
        QCOMPARE(Results(), QStringList({"", "", ""}));
        QCOMPARE(Fields(), QStringList(std::begin(kDefaults), std::end(kDefaults)));
        QVERIFY(form_->isVisible());
    }

    void speedButtonsNeverTakeTheFocus() {
        Edit(3)->setFocus();
        Click("SpeedButton1");
        QCOMPARE(QApplication::focusWidget(), Edit(3));
        QCOMPARE(Results(), QStringList({"0,0875", "6", "0"}));
    }

    void releaseOutsideDoesNotClick() {
        auto* button = Find<QPushButton>("SpeedButton1");
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(button->isDown());
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(button->width() + 10, -10));
        QVERIFY(!button->isDown());
        QCOMPARE(Results(), QStringList({"", "", ""}));
    }

    // A long result runs out at the window's right edge; a shorter one after
    // it leaves nothing of the longer one.
    void resultLabelClipsAndShrinks() {
        auto* label = Find<QLabel>("Label2");
        Edit(2)->setText("-3,29218106995885E-102");
        Click("SpeedButton1");
        const QFontMetrics metrics(label->font());
        QVERIFY2(metrics.horizontalAdvance(label->text()) > 115, qPrintable(label->text()));
        QCOMPARE(label->width(), metrics.horizontalAdvance(label->text()));
        QCOMPARE(label->visibleRegion().boundingRect(), QRect(0, 0, 115, 13));

        Edit(2)->setText("0");
        Click("SpeedButton1");
        QCOMPARE(label->text(), QString("0"));
        QCOMPARE(label->width(), metrics.horizontalAdvance("0"));
        const QImage shot = form_->grab().toImage();
        for (int x = 280 + label->width() + 1; x < 395; ++x) {
            for (int y = label->y(); y < label->y() + label->height(); ++y) {
                QVERIFY2(shot.pixelColor(x, y) != QColor(Qt::red) &&
                             qRed(shot.pixel(x, y)) - qGreen(shot.pixel(x, y)) < 60,
                         qPrintable(QString("red left at %1,%2").arg(x).arg(y)));
            }
        }
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
