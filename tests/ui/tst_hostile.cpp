// The window against input nobody means to type: a megabyte pasted into a
// field, texts that only look like numbers or carry bytes that are no text at
// all, and thousands of calculations in one run.
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "main.h"
#include "window_fixture.h"
#include "zerval/app/decimal_separator_holder.h"
#include "zerval/app/error_report.h"

namespace {

QString ConversionError(const QString& text) {
    return "'" + text + "' is not a valid floating point value.";
}

// A mebibyte of text that no reading accepts, with blanks for the box to wrap
// at and a tail that shows whether anything was cut off.
QString MegabyteText() {
    const QString piece = QStringLiteral("12,5 mA 0,2 V ");
    QString text;
    text.reserve(1 << 20);
    while (text.size() + piece.size() <= (1 << 20) - 4) {
        text += piece;
    }
    while (text.size() < (1 << 20) - 4) {
        text += u'x';
    }
    return text + QStringLiteral("!END");
}

void PasteInto(QLineEdit* edit, QMimeData* clipboard) {
    QApplication::clipboard()->setMimeData(clipboard);
    edit->setFocus();
    edit->selectAll();
    edit->paste();
}

void PasteInto(QLineEdit* edit, const QString& text) {
    auto* clipboard = new QMimeData;
    clipboard->setText(text);
    PasteInto(edit, clipboard);
}

enum class CloseBy { OkButton, Enter, Escape, EnterInText, EscapeInText };

// Empty when the box shows the whole message, inside the box and the box
// inside the screen; otherwise what is wrong. The message is either in the
// box's label, wrapped within the label's size, or in a text view that wraps
// every line to its width and, unless it may scroll, shows all of them.
QString WholeMessageProblem(const QMessageBox& box, const QString& message, bool may_scroll) {
    if (!box.screen()->availableGeometry().contains(box.frameGeometry())) {
        return "box off the screen";
    }
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    if (label != nullptr && label->isVisible()) {
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1 << 20),
                                                               Qt::TextWordWrap, label->text());
        if (label->text() != message) {
            return "label holds another text";
        }
        if (needed.width() > label->width() || needed.height() > label->height()) {
            return QString("label %1x%2 needs %3x%4")
                .arg(label->width())
                .arg(label->height())
                .arg(needed.width())
                .arg(needed.height());
        }
        return {};
    }
    for (auto* view : box.findChildren<QAbstractScrollArea*>()) {
        if (!view->isVisible()) {
            continue;
        }
        auto* plain = qobject_cast<QPlainTextEdit*>(view);
        auto* rich = qobject_cast<QTextEdit*>(view);
        const QString shown = plain != nullptr  ? plain->toPlainText()
                              : rich != nullptr ? rich->toPlainText()
                                                : QString();
        if (shown != message) {
            return "view holds another text";
        }
        if (!box.rect().contains(QRect(view->mapTo(&box, QPoint(0, 0)), view->size()))) {
            return "view outside the box";
        }
        if (view->horizontalScrollBar()->maximum() > 0) {
            return "lines wider than the view";
        }
        if (!may_scroll && view->verticalScrollBar()->maximum() > 0) {
            return "view scrolls";
        }
        return {};
    }
    return "no text shown";
}

}  // namespace

Q_DECLARE_METATYPE(CloseBy)

class HostileTest : public WindowFixture {
    Q_OBJECT

  private slots:
    void init() { OpenWindow(); }

    void cleanup() {
        zerval::app::SetErrorReporter({});
        CloseWindow();
    }

    // The message quoting a pasted megabyte is shown whole, in a box that
    // stays on the screen and closes every usual way; the field keeps the
    // text and the window goes on working.
    void megabytePaste_data() {
        QTest::addColumn<CloseBy>("closeBy");
        QTest::newRow("OK") << CloseBy::OkButton;
        QTest::newRow("Enter") << CloseBy::Enter;
        QTest::newRow("Escape") << CloseBy::Escape;
        QTest::newRow("Enter while reading the text") << CloseBy::EnterInText;
        QTest::newRow("Escape while reading the text") << CloseBy::EscapeInText;
    }

    void megabytePaste() {
        QFETCH(CloseBy, closeBy);
        const QString pasted = MegabyteText();
        PasteInto(Edit(3), pasted);
        const QString held = Edit(3)->text();
        QCOMPARE(held.size(), pasted.size());
        QVERIFY(pasted.startsWith(held));

        struct Seen {
            QString caption, text, areaText, copied;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QStringList buttons;
            QString objectName;
            QRect frame, available;
            bool readOnly = false;
            bool scrolls = false;
            bool closed = false;
        } seen;
        boxes_->Expect([&seen, closeBy](QWidget* box) {
            auto* message_box = qobject_cast<QMessageBox*>(box);
            if (message_box == nullptr) {
                return true;
            }
            seen.caption = message_box->windowTitle();
            seen.text = message_box->text();
            seen.icon = message_box->icon();
            for (auto* button : message_box->buttons()) {
                seen.buttons << button->text();
            }
            seen.objectName = message_box->objectName();
            seen.frame = message_box->frameGeometry();
            seen.available = message_box->screen()->availableGeometry();
            auto* area = message_box->findChild<QPlainTextEdit*>();
            if (area != nullptr && area->isVisible()) {
                seen.areaText = area->toPlainText();
                seen.readOnly = area->isReadOnly();
                seen.scrolls = area->verticalScrollBar()->maximum() > 0;
                QApplication::clipboard()->clear();
                QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
                seen.copied = QApplication::clipboard()->text();
                area->moveCursor(QTextCursor::Start);
            }

            if (closeBy == CloseBy::OkButton) {
                QTest::mouseClick(message_box->button(QMessageBox::Ok), Qt::LeftButton);
            } else {
                if ((closeBy == CloseBy::EnterInText || closeBy == CloseBy::EscapeInText) &&
                    area != nullptr) {
                    area->setFocus();
                }
                QWidget* focus =
                    message_box->focusWidget() != nullptr ? message_box->focusWidget() : box;
                const bool enter = closeBy == CloseBy::Enter || closeBy == CloseBy::EnterInText;
                QTest::keyClick(focus, enter ? Qt::Key_Return : Qt::Key_Escape);
            }
            seen.closed = !message_box->isVisible();
            // A box the key left open is closed for the test, never waited on.
            return !seen.closed;
        });
        Click("SpeedButton1");
        QCOMPARE(boxes_->Pending(), 0);

        const QString message = ConversionError(held);
        QCOMPARE(seen.objectName, QString(zerval::app::kErrorBoxName));
        QCOMPARE(seen.caption, QString("Зерваль"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QCOMPARE(seen.text.size(), message.size());
        QVERIFY(seen.text == message);
        QCOMPARE(seen.areaText.size(), message.size());
        QVERIFY(seen.areaText == message);
        QVERIFY(seen.readOnly);
        QCOMPARE(seen.copied.size(), message.size());
        QVERIFY(seen.copied == message);
        QVERIFY2(seen.scrolls, "the text area shows all of the text at once");
        QVERIFY2(seen.available.contains(seen.frame),
                 qPrintable(QString("box %1x%2 at (%3,%4) on %5x%6")
                                .arg(seen.frame.width())
                                .arg(seen.frame.height())
                                .arg(seen.frame.x())
                                .arg(seen.frame.y())
                                .arg(seen.available.width())
                                .arg(seen.available.height())));
        QVERIFY(seen.closed);

        QCOMPARE(Results(), QStringList({"", "", ""}));
        QCOMPARE(Edit(3)->text().size(), held.size());
        QVERIFY(Edit(3)->text() == held);
        QVERIFY(form_->isEnabled());
        Edit(3)->setText("0");
        Click("SpeedButton1");
        QCOMPARE(Results(), QStringList({"0,0875", "6", "0"}));
    }

    // Up to the limits a message sits in the box's label as always; beyond
    // them it moves into the scrolling area. Either way the box keeps to the
    // screen and holds the whole message.
    void longMessageLimits_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inArea");
        const int characters = zerval::app::kLongMessageCharacters;
        const int lines = zerval::app::kLongMessageLines;
        const auto lines_of = [](int count) {
            QStringList parts;
            for (int i = 0; i < count; ++i) {
                parts << "line " + QString::number(i + 1);
            }
            return parts.join(u'\n') + ".";
        };
        const auto words_of = [](int length) {
            QString text;
            while (text.size() < length - 1) {
                text += text.size() % 8 == 7 ? u' ' : u'x';
            }
            return text + ".";
        };
        QTest::newRow("longest text for the label") << words_of(characters) << false;
        QTest::newRow("one character more") << words_of(characters + 1) << true;
        QTest::newRow("most lines for the label") << lines_of(lines) << false;
        QTest::newRow("one line more") << lines_of(lines + 1) << true;
    }

    void longMessageLimits() {
        QFETCH(QString, message);
        QFETCH(bool, inArea);
        QString label_text;
        QString area_text;
        bool fits = false;
        boxes_->Expect([&](QWidget* box) {
            if (auto* message_box = qobject_cast<QMessageBox*>(box)) {
                label_text = message_box->text();
            }
            auto* area = box->findChild<QPlainTextEdit*>();
            if (area != nullptr && area->isVisible()) {
                area_text = area->toPlainText();
            }
            fits = box->screen()->availableGeometry().contains(box->frameGeometry());
            return true;
        });
        zerval::app::ReportError(message.toStdString());
        QCOMPARE(boxes_->Pending(), 0);
        QCOMPARE(label_text, message);
        QCOMPARE(area_text, inArea ? message : QString());
        QVERIFY(fits);
    }

    // A field of one unbroken word makes a message wider than any box: the
    // box breaks the word and shows all of it within the screen, in its label
    // or, for a very long message, in the scrolling area.
    void unbrokenTextShownWhole_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("mayScroll");
        QTest::newRow("250 characters") << 250 << false;
        QTest::newRow("5000 characters") << 5000 << true;
    }

    void unbrokenTextShownWhole() {
        QFETCH(int, length);
        QFETCH(bool, mayScroll);
        const QString field(length, u'x');
        Edit(1)->setText(field);
        const QString message = ConversionError(field);
        QString problem = "no box";
        boxes_->Expect([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr) {
                return true;
            }
            problem = WholeMessageProblem(*box, message, mayScroll);
            if (box->icon() != QMessageBox::Critical || box->windowTitle() != "Зерваль" ||
                box->buttons().size() != 1) {
                problem += " no longer a stop box";
            }
            return true;
        });
        Click("SpeedButton1");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(Results(), QStringList({"", "", ""}));
    }

    // Bytes that are no number, however they look, give the conversion error
    // quoting the field as it holds them; the results stay as they were.
    void hostileTexts_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QByteArray>("clipboard");
        const auto row = [](const char* name, int field, const QByteArray& bytes) {
            QTest::newRow(name) << field << bytes;
        };
        row("tab before a number", 1, "\t1");
        row("NUL after a number", 2, QByteArray("5\0", 2));
        row("NUL between digits", 3,
            QByteArray("1\0"
                       "2",
                       3));
        row("bell and escape", 4, "\a240\x1b");
        row("delete", 5, "200\x7f");
        row("line feed between digits", 6, "5\n0");
        row("carriage return after a number", 7, "0,2\r");
        row("invalid UTF-8: lone continuation byte", 1, "5\x80");
        row("invalid UTF-8: cut-off sequence", 2, "\xd0");
        row("invalid UTF-8: overlong digit", 3, "\xc0\xb5");
        row("invalid UTF-8: encoded surrogate", 4, "2\xed\xa0\x80");
        row("invalid UTF-8: beyond the last code point", 5, "\xf4\x90\x80\x80");
        row("right-to-left mark before", 6, "\u200f5");
        row("right-to-left mark after", 7, "0,2\u200f");
        row("right-to-left override", 4, "\u202e042");
        row("Cyrillic Ze for 3", 1, "З");
        row("Cyrillic O for 0", 5, "2О0");
        row("Cyrillic be for 6", 6, "б");
        row("Cyrillic letters for 306", 4, "ЗОб");
        row("non-breaking space before", 2, "\u00a05");
        row("non-breaking space after", 3, "0\u00a0");
        row("non-breaking space between thousands", 4, "1\u00a0000");
        row("fullwidth digit", 5, "\uff15");
    }

    void hostileTexts() {
        QFETCH(int, field);
        QFETCH(QByteArray, clipboard);
        Click("SpeedButton1");
        const QStringList before = Results();
        QCOMPARE(before, QStringList({"0,0875", "6", "0"}));

        auto* data = new QMimeData;
        data->setData("text/plain", clipboard);
        PasteInto(Edit(field), data);
        // Bytes that are no UTF-8 arrive as replacement characters; nothing
        // else is changed or dropped on the way in.
        const QString held = Edit(field)->text();
        QCOMPARE(held, QString::fromUtf8(clipboard));

        ModalBoxes::Seen seen;
        boxes_->ExpectMessageBox(&seen);
        Click("SpeedButton1");
        QCOMPARE(boxes_->Pending(), 0);
        QCOMPARE(seen.text, ConversionError(held));
        QCOMPARE(seen.text.toUtf8(), ConversionError(held).toUtf8());
        QCOMPARE(seen.caption, QString("Зерваль"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(Results(), before);
        QCOMPARE(Edit(field)->text(), held);
        QVERIFY(form_->isEnabled());
    }

    // Failing and succeeding in turn, with the reports recorded instead of
    // shown: every result and every message right, the labels always holding
    // the last success.
    void tenThousandCalculations() {
        struct Good {
            QStringList fields;
            bool halfWave;
            QStringList results;
            QString zeroRippleError;
        };
        const QStringList defaults = {"0", "0", "0", "240", "200", "5", "0,2"};
        const std::vector<Good> good = {
            {defaults, false, {"0,0875", "6", "0"}, "Invalid floating point operation."},
            {{"12", "100", "20", "250", "200", "5", "0,5"},
             false,
             {"1,91805845511482", "112,400835073069", "1500"},
             "Floating point division by zero."},
            {defaults, true, {"0,175", "6", "0"}, "Invalid floating point operation."},
        };
        std::vector<std::string> recorded;
        zerval::app::SetErrorReporter(
            [&recorded](const std::string& text) { recorded.push_back(text); });

        QStringList last_success = Results();
        std::size_t failures = 0;
        for (int i = 0; i < 10000; ++i) {
            const Good& row = good[static_cast<std::size_t>(i / 2) % good.size()];
            QStringList fields = row.fields;
            QString error;
            if (i % 2 == 1) {
                if (i % 10 == 5) {
                    fields[6] = "0";
                    error = row.zeroRippleError;
                } else {
                    const QString bad = "x" + QString::number(i);
                    fields[(i / 2) % 7] = bad;
                    error = ConversionError(bad);
                }
            }
            for (int f = 0; f < 7; ++f) {
                Edit(f + 1)->setText(fields[f]);
            }
            Click(row.halfWave ? "RadioButton1" : "RadioButton2");
            Click("SpeedButton1");

            const QString where = QString("calculation %1").arg(i);
            if (error.isEmpty()) {
                QVERIFY2(Results() == row.results, qPrintable(where));
                last_success = row.results;
            } else {
                ++failures;
                QVERIFY2(recorded.size() == failures, qPrintable(where));
                QVERIFY2(recorded.back() == error.toStdString(), qPrintable(where));
                QVERIFY2(Results() == last_success, qPrintable(where));
            }
        }
        QCOMPARE(recorded.size(), std::size_t{5000});
    }
};

QTEST_MAIN(HostileTest)
#include "tst_hostile.moc"
