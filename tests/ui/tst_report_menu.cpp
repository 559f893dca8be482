// The window's right-click menu: its one entry, the report it opens, the
// error box for a field that is not a number, and a window that keeps
// working while the simulation runs.
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "main.h"
#include "report_menu.h"
#include "window_fixture.h"

class ReportMenuTest : public WindowFixture {
    Q_OBJECT

  private:
    QStringList opened_;

    // Right-clicks the named control and returns the menu that appeared.
    QMenu* RightClick(const QString& name) {
        auto* widget = Find<QWidget>(name);
        const QPoint at(2, 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        QMenu* menu = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<QMenu*>(top); candidate && candidate->isVisible()) {
                menu = candidate;
            }
        }
        return menu;
    }

    void TriggerEntry() {
        QMenu* menu = RightClick("Label6");
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->actions().size(), 1);
        menu->actions().front()->trigger();
        menu->close();
    }

    static QString Slurp(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll());
    }

  private slots:
    void init() {
        OpenWindow();
        opened_.clear();
        ReportMenu::SetOpener([this](const QString& path) { opened_ << path; });
    }

    void cleanup() {
        CloseWindow();
        ReportMenu::SetOpener({});
        for (const QString& path : opened_) {
            QDir(QFileInfo(path).absolutePath()).removeRecursively();
        }
    }

    void rightClickAnywhereOffersTheOneEntry_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"Label6", "Label14", "Label2", "Panel1", "Image1", "RadioGroup1",
                                 "RadioButton2", "SpeedButton1"}) {
            QTest::newRow(name) << QString(name);
        }
    }
    void rightClickAnywhereOffersTheOneEntry() {
        QFETCH(QString, control);
        QMenu* menu = RightClick(control);
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().front()->text(), QString("Отчёт о расчёте…"));
        QVERIFY(menu->actions().front()->isEnabled());
        menu->close();
    }

    void buildsTheReportAndOpensItWhileTheWindowKeepsWorking_data() {
        QTest::addColumn<bool>("half_wave");
        QTest::addColumn<QString>("c1");
        QTest::newRow("bridge") << false << "1,91805845511482";
        QTest::newRow("half-wave") << true << "3,7538304392237";
    }
    void buildsTheReportAndOpensItWhileTheWindowKeepsWorking() {
        QFETCH(bool, half_wave);
        QFETCH(QString, c1);
        const QStringList fields = {"12", "100", "20", "250", "200", "5", "0,5"};
        SetFields(fields);
        if (half_wave) {
            Click("RadioButton1");
        }
        TriggerEntry();
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        // Meanwhile the window takes events: Calculate works, and the entry
        // is offered but not enabled.
        Click("SpeedButton1");
        QCOMPARE(Results().front(), c1);
        if (QMenu* menu = RightClick("Label6"); menu != nullptr) {
            QVERIFY(!menu->actions().front()->isEnabled() || opened_.size() == 1);
            menu->close();
        }
        QTRY_COMPARE_WITH_TIMEOUT(opened_.size(), 1, 60000);
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        const QString html = Slurp(opened_.front());
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        QVERIFY(html.contains("not isolated from the mains"));
        QVERIFY(html.contains(c1 + " µF"));
        QVERIFY(html.contains(half_wave ? "half-wave rectifier" : "bridge rectifier"));
        // The file is the browser's, in a folder only this user can enter.
        QCOMPARE(QFileInfo(QFileInfo(opened_.front()).absolutePath()).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        // The report changes nothing in the window.
        QCOMPARE(Fields(), fields);
        QCOMPARE(Results().front(), c1);
    }

    void fieldThatIsNotANumberGoesToTheErrorBox() {
        SetFields({"12", "abc", "20", "250", "200", "5", "0,5"});
        ModalBoxes::Seen seen;
        boxes_->ExpectMessageBox(&seen);
        TriggerEntry();
        QTRY_COMPARE(boxes_->Pending(), 0);
        QCOMPARE(seen.caption, QString("Зерваль"));
        QCOMPARE(seen.text, QString("'abc' is not a valid floating point value."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(opened_.isEmpty());
        QCOMPARE(Results(), QStringList({"", "", ""}));
    }

    void aSecondRequestWhileBusyIsIgnored() {
        SetFields({"24", "10", "0", "250", "200", "5", "0,2"});
        auto* menu = form_->findChild<ReportMenu*>();
        QVERIFY(menu != nullptr);
        menu->MakeReport();
        QVERIFY(menu->Busy());
        menu->MakeReport();
        QTRY_VERIFY_WITH_TIMEOUT(!menu->Busy(), 60000);
        QTest::qWait(50);
        QCOMPARE(opened_.size(), 1);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(ReportMenuTest)
#include "tst_report_menu.moc"
