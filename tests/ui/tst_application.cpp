// The application layer: the error box and its full-stop rule, the guard
// around handlers, the decimal separator's reloading, and the last-resort
// text of a failed start-up.
#include <QtTest>
#include <stdexcept>

#include "modal_boxes.h"
#include "zerval/app/decimal_separator_holder.h"
#include "zerval/app/error_report.h"
#include "zerval/errors.h"

// What a guarded handler throws.
enum class Thrown { CalculatorError, ArithmeticError, StandardException, NotAnException };
Q_DECLARE_METATYPE(Thrown)

class ApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QApplication::setApplicationDisplayName("Зерваль"); }

    void errorBox_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char* name, const QString& message, const QString& shown) {
            QTest::newRow(name) << message << shown;
        };
        row("letter", "abc", "abc.");
        row("Cyrillic letter", "Ошибка", "Ошибка.");
        row("digit", "value 5", "value 5.");
        row("slash", "a/", "a/.");
        row("full stop", "Done.", "Done.");
        row("closing parenthesis", "(x)", "(x)");
        row("comma", "a,", "a,");
        row("hyphen", "a-", "a-");
        row("space", "a ", "a ");
        row("empty", "", "");
        row("conversion error", "'abc' is not a valid floating point value",
            "'abc' is not a valid floating point value.");
    }

    void errorBox() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        ModalBoxes boxes;
        ModalBoxes::Seen seen;
        boxes.ExpectMessageBox(&seen);
        zerval::app::ReportError(message.toStdString());
        QCOMPARE(boxes.Pending(), 0);
        QCOMPARE(seen.text, shown);
        QCOMPARE(seen.caption, QString("Зерваль"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QCOMPARE(seen.object_name, QString(zerval::app::kErrorBoxName));
    }

    // The handler ends at the error; the guard reports it once and returns.
    void guard_data() {
        QTest::addColumn<Thrown>("thrown");
        QTest::addColumn<QString>("shown");
        QTest::newRow("calculator error")
            << Thrown::CalculatorError << "'x' is not a valid floating point value.";
        QTest::newRow("arithmetic error")
            << Thrown::ArithmeticError << "Floating point division by zero.";
        QTest::newRow("other exception") << Thrown::StandardException << "bad state.";
        QTest::newRow("not an exception class") << Thrown::NotAnException << "Unknown error.";
    }

    void guard() {
        QFETCH(Thrown, thrown);
        QFETCH(QString, shown);
        ModalBoxes boxes;
        ModalBoxes::Seen seen;
        boxes.ExpectMessageBox(&seen);
        bool went_on = false;
        zerval::app::Guard([&] {
            switch (thrown) {
                case Thrown::CalculatorError:
                    throw zerval::EConvertError("x");
                case Thrown::ArithmeticError:
                    throw zerval::EZeroDivide();
                case Thrown::StandardException:
                    throw std::runtime_error("bad state");
                case Thrown::NotAnException:
                    throw 42;
            }
            went_on = true;
        });
        QVERIFY(!went_on);
        QCOMPARE(boxes.Pending(), 0);
        QCOMPARE(seen.text, shown);
        QVERIFY(boxes.Unexpected().isEmpty());
    }

    void guardShowsNothingWithoutError() {
        ModalBoxes boxes;
        bool ran = false;
        zerval::app::Guard([&] { ran = true; });
        QVERIFY(ran);
        QTest::qWait(20);
        QVERIFY(boxes.Unexpected().isEmpty());
    }

    void separatorFollowsLocaleChanges() {
        zerval::app::FollowLocaleChanges(*qApp);
        char system = ',';
        zerval::app::SetDecimalSeparatorSource([&system] { return system; });
        zerval::app::SetDecimalSeparator('.');
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
        QCOMPARE(zerval::app::DecimalSeparator(), ',');
        system = '.';
        QCoreApplication::sendEvent(qApp, &change);
        QCOMPARE(zerval::app::DecimalSeparator(), '.');
        zerval::app::SetDecimalSeparatorSource({});
    }

    // Here only a final full stop keeps another from being added.
    void lastResortText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        const QString head = "Exception EConvertError in module zerval at 0000ABCD.\r\n";
        QTest::newRow("letter") << "bad" << head + "bad.\r\n";
        QTest::newRow("full stop") << "bad." << head + "bad.\r\n";
        QTest::newRow("parenthesis") << "(bad)" << head + "(bad).\r\n";
        QTest::newRow("empty") << "" << head + "\r\n";
    }

    void lastResortText() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(
            zerval::app::LastResortText("EConvertError", "zerval", 0xABCD, message.toStdString()),
            text);
    }

    // Closing the main window ends the program with status 0; a main window
    // that cannot be made ends it with status 1 after the last-resort box.
    void exitStatus_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::newRow("window closed") << "close" << 0 << "title: Зерваль\nQt's Cancel: Отмена\n";
        QTest::newRow("start-up fails")
            << "fail" << 1
            << "title: Зерваль\nQt's Cancel: Отмена\ncaption: Application Error\n"
               "text: Exception std::runtime_error in module startup_probe at 00000000.\r\n"
               "no window.\r\n\nbuttons: 1\n";
    }

    void exitStatus() {
        QFETCH(QString, mode);
        QFETCH(int, status);
        QFETCH(QString, output);
        QProcess probe;
        probe.start(ZERVAL_STARTUP_PROBE, {mode});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), status);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), output);
    }

    // With no display to reach, start-up ends with status 1 and the cause on
    // stderr, not with Qt's abort.
    void noDisplayEndsWithStatusOneAndSaysWhy() {
        int display = 99;
        while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(display))) {
            ++display;
        }
        const QString name = ":" + QString::number(display);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", name);
        environment.remove("WAYLAND_DISPLAY");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ZERVAL_PROGRAM, QStringList());
        QVERIFY(program.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(errors.contains("zerval: программа не может работать и завершается.\n"),
                 qPrintable(errors));
        QVERIFY2(errors.contains(QRegularExpression("Причина: [^\n]*display " + name + "\n")),
                 qPrintable(errors));
        QVERIFY2(errors.contains("DISPLAY=" + name + ","), qPrintable(errors));
    }

    void classNames() {
        QCOMPARE(zerval::app::ClassNameOf(zerval::EOverflow()), std::string("EOverflow"));
        QCOMPARE(zerval::app::ClassNameOf(std::runtime_error("x")),
                 std::string("std::runtime_error"));
    }
};

QTEST_MAIN(ApplicationTest)
#include "tst_application.moc"
