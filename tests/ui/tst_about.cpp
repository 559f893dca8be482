// The About box: what it shows, its one button, and its copy on Ctrl+C with
// the error when the clipboard will not take it.
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "about_box.h"
#include "main.h"
#include "window_fixture.h"
#include "zerval/app/decimal_separator_holder.h"

namespace {

const QString kMessage = QStringLiteral(
    "Программа \"Зерваль\" рассчитывает бестрансформаторный блок питания с гасящим "
    "конденсатором. Автор — команда проекта \"Зерваль\". Программа бесплатна и "
    "распространяется \"как есть\", без каких-либо гарантий: автор не отвечает за последствия "
    "ее применения. Устройство, собранное по такой схеме, гальванически связано с сетью, "
    "поэтому при его налаживании соблюдайте правила электробезопасности.");

const QString kHyphens = QStringLiteral("---------------------------\r\n");

}  // namespace

class AboutTest : public WindowFixture {
    Q_OBJECT

  private:
    void ClickAbout() { Click("SpeedButton2"); }

  private slots:
    void init() { OpenWindow(); }

    void cleanup() {
        TAboutBox::SetClipboardWriter({});
        CloseWindow();
    }

    void showsTheMessage() {
        QStringList fields;
        for (auto* edit : form_->findChildren<QLineEdit*>()) {
            fields << edit->text();
        }
        bool inspected = false;
        boxes_->Expect([&](QWidget* widget) {
            auto* box = qobject_cast<TAboutBox*>(widget);
            [&] {
                QVERIFY(box != nullptr);
                QCOMPARE(box->windowTitle(), QString("Зерваль"));
                QCOMPARE(box->text(), kMessage);
                QCOMPARE(box->textFormat(), Qt::PlainText);
                QCOMPARE(box->icon(), QMessageBox::NoIcon);
                QVERIFY(box->iconPixmap().isNull());
                QCOMPARE(box->buttons().size(), 1);
                QAbstractButton* ok = box->buttons().front();
                QCOMPARE(ok->text(), QString("OK"));
                QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), ok);
                QCOMPARE(box->escapeButton(), ok);
                QCOMPARE(box->windowModality(), Qt::ApplicationModal);
                QVERIFY(!(box->windowFlags() & Qt::WindowMinimizeButtonHint));
                QVERIFY(!(box->windowFlags() & Qt::WindowMaximizeButtonHint));
                // Wrapped, no wider than half the screen.
                auto* label = box->findChild<QLabel*>("qt_msgbox_label");
                QVERIFY(label != nullptr);
                QVERIFY(label->wordWrap());
                QVERIFY(label->width() <= QGuiApplication::primaryScreen()->size().width() / 2);
                // Centred on the screen.
                const QPoint centre = QRect(box->pos(), box->size()).center();
                const QPoint screen = box->screen()->geometry().center();
                QVERIFY2(qAbs(centre.x() - screen.x()) <= 1 && qAbs(centre.y() - screen.y()) <= 1,
                         qPrintable(QString("%1,%2 %3,%4 %5x%6")
                                        .arg(centre.x())
                                        .arg(centre.y())
                                        .arg(screen.x())
                                        .arg(screen.y())
                                        .arg(box->width())
                                        .arg(box->height())));
                inspected = true;
            }();
            return true;
        });
        ClickAbout();
        QVERIFY(inspected);
        QStringList after;
        for (auto* edit : form_->findChildren<QLineEdit*>()) {
            after << edit->text();
        }
        QCOMPARE(after, fields);
    }

    // The one button stands centred under the text.
    void okCentredUnderText() {
        QRect text;
        QRect ok;
        boxes_->Expect([&](QWidget* box) {
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            auto* button = qobject_cast<QMessageBox*>(box)->buttons().value(0);
            if (label != nullptr && button != nullptr) {
                text = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
                ok = QRect(button->mapTo(box, QPoint(0, 0)), button->size());
            }
            return true;
        });
        ClickAbout();
        QVERIFY(text.isValid() && ok.isValid());
        QVERIFY2(qAbs(ok.center().x() - text.center().x()) <= 1,
                 qPrintable(QString("button %1..%2, text %3..%4")
                                .arg(ok.left())
                                .arg(ok.right())
                                .arg(text.left())
                                .arg(text.right())));
        QVERIFY(ok.top() > text.bottom());
    }

    void enterAndEscapeClose_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void enterAndEscapeClose() {
        QFETCH(int, key);
        bool closed = false;
        boxes_->Expect([&](QWidget* box) {
            QTimer::singleShot(0, box, [box, key, &closed] {
                QTest::keyClick(box, static_cast<Qt::Key>(key));
                closed = !box->isVisible();
                if (!closed) {
                    ModalBoxes::Close(box);
                }
            });
            return false;
        });
        ClickAbout();
        QVERIFY(closed);
    }

    // Ctrl+C copies the box as text, byte for byte, every line ending in
    // CR LF.
    void copy() {
        QString copied;
        TAboutBox::SetClipboardWriter([&copied](const QString& text) {
            copied = text;
            return true;
        });
        boxes_->Expect([](QWidget* box) {
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            return true;
        });
        ClickAbout();
        const QString expected = kHyphens + "Зерваль\r\n" + kHyphens + kMessage + "\r\n" +
                                 kHyphens + "OK   \r\n" + kHyphens;
        QCOMPARE(copied, expected);
        QCOMPARE(copied.count(QString(27, '-') + "\r\n"), 4);
    }

    void copyReachesTheSystemClipboard() {
        QGuiApplication::clipboard()->clear();
        boxes_->Expect([](QWidget* box) {
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            return true;
        });
        ClickAbout();
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(kHyphens + "Зерваль\r\n"));
    }

    void otherKeysDoNotCopy() {
        int writes = 0;
        TAboutBox::SetClipboardWriter([&writes](const QString&) {
            ++writes;
            return true;
        });
        boxes_->Expect([](QWidget* box) {
            QTest::keyClick(box, Qt::Key_C);
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
            return true;
        });
        ClickAbout();
        QCOMPARE(writes, 0);
    }

    // A clipboard that cannot be opened gives the error; the About box stays.
    void copyFails() {
        TAboutBox::SetClipboardWriter([](const QString&) { return false; });
        ModalBoxes::Seen error;
        bool still_open = false;
        boxes_->Expect([&](QWidget* box) {
            QTimer::singleShot(0, box, [box, &still_open] {
                QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
                still_open = box->isVisible() && QApplication::activeModalWidget() == box;
                ModalBoxes::Close(box);
            });
            return false;
        });
        boxes_->ExpectMessageBox(&error);
        ClickAbout();
        QCOMPARE(error.text, QString("Cannot open clipboard."));
        QCOMPARE(error.caption, QString("Зерваль"));
        QCOMPARE(error.icon, QMessageBox::Critical);
        QVERIFY(still_open);
    }
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
