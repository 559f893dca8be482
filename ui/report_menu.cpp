#include "report_menu.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QUrl>
#include <QWidget>
#include <exception>
#include <fstream>

#include "zerval/app/decimal_separator_holder.h"
#include "zerval/app/error_report.h"
#include "zerval/design/private_folder.h"
#include "zerval/design/report.h"
#include "zerval/extended.h"

namespace {

ReportMenu::Opener& CurrentOpener() {
    static ReportMenu::Opener opener;
    return opener;
}

void Open(const QString& path) {
    if (const ReportMenu::Opener& opener = CurrentOpener()) {
        opener(path);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        zerval::app::ReportError("No browser could be started for the report: " +
                                 path.toStdString());
    }
}

// The report for the browser stays in a private folder of its own: the
// browser reads it after this program has let go of it.
std::string WriteReport(const zerval::design::Design& design) {
    const zerval::design::Report report = zerval::design::BuildReport(design, {});
    const std::string html = zerval::design::RenderHtml(report, {});
    zerval::design::PrivateFolder folder("zerval-report-");
    const std::string path = (folder.Path() / "report.html").string();
    std::ofstream file(path, std::ios::binary);
    file << html;
    file.close();
    if (!file) {
        throw std::runtime_error("The report could not be written to " + path);
    }
    folder.Keep();
    return path;
}

}  // namespace

ReportMenu::ReportMenu(QWidget& form) : QObject(&form), form_(form) {
    form.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&form, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { zerval::app::Guard([this, at] { ShowMenu(at); }); });
}

ReportMenu::~ReportMenu() {
    // The thread posts its result to this object; it must not outlive it.
    if (worker_ != nullptr) {
        worker_->wait();
        QApplication::restoreOverrideCursor();
    }
}

QString ReportMenu::EntryText() {
    return QStringLiteral("Отчёт о расчёте…");
}

ReportMenu::Opener ReportMenu::SetOpener(Opener opener) {
    return std::exchange(CurrentOpener(), std::move(opener));
}

void ReportMenu::ShowMenu(const QPoint& at) {
    auto* menu = new QMenu(&form_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* entry = menu->addAction(EntryText());
    entry->setEnabled(!Busy());
    connect(entry, &QAction::triggered, this,
            [this] { zerval::app::Guard([this] { MakeReport(); }); });
    // popup, not exec: the window's events go on while the menu is up.
    menu->popup(form_.mapToGlobal(at));
}

void ReportMenu::MakeReport() {
    if (Busy()) {
        return;
    }
    zerval::FieldTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto* edit = form_.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i + 1));
        texts[i] = edit != nullptr ? edit->text().toStdString() : std::string();
    }
    const auto* half_wave = form_.findChild<QRadioButton*>(QStringLiteral("RadioButton1"));
    const auto scheme = half_wave != nullptr && half_wave->isChecked()
                            ? zerval::RectifierScheme::HalfWave
                            : zerval::RectifierScheme::Bridge;
    // On this thread, as Calculate runs it: its errors go to the same box.
    zerval::design::Design design =
        zerval::design::MakeDesign(texts, scheme, zerval::app::DecimalSeparator());

    QApplication::setOverrideCursor(Qt::BusyCursor);
    QPointer<ReportMenu> self(this);
    worker_ = QThread::create([self, design = std::move(design)] {
        // The arithmetic's settings belong to each thread.
        zerval::EstablishFloatingPointEnvironment();
        QString path;
        QString error;
        try {
            path = QString::fromStdString(WriteReport(design));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("The report failed.");
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, path, error] {
                if (self) {
                    self->Done(path, error);
                }
            },
            Qt::QueuedConnection);
    });
    connect(worker_, &QThread::finished, worker_, &QObject::deleteLater);
    worker_->start();
}

void ReportMenu::Done(const QString& path, const QString& error) {
    if (worker_ != nullptr) {
        worker_->wait();
        worker_ = nullptr;
    }
    QApplication::restoreOverrideCursor();
    zerval::app::Guard([&] {
        if (!error.isEmpty()) {
            zerval::app::ReportError(error.toStdString());
        } else {
            Open(path);
        }
    });
    emit Finished();
}
