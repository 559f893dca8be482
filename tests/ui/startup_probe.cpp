// Runs the application layer's start-up with a main window that either
// closes itself at once or cannot be made, so that a test can look at the
// exit status, at Qt's texts and at the last-resort box from outside the
// process.
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "zerval/app/start_up.h"

namespace {

// Reports the first modal box on stdout and closes it.
void WatchForBox() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("caption: %s\ntext: %s\nbuttons: %d\n",
                        box->windowTitle().toUtf8().constData(), box->text().toUtf8().constData(),
                        static_cast<int>(box->buttons().size()));
            std::fflush(stdout);
            box->done(0);
        }
    });
    timer->start(5);
}

}  // namespace

int main(int argc, char** argv) {
    const bool fail = argc > 1 && std::strcmp(argv[1], "fail") == 0;
    return zerval::app::Run(argv[0], QString(), [fail]() -> std::unique_ptr<QWidget> {
        std::printf("title: %s\n", QApplication::applicationDisplayName().toUtf8().constData());
        // Qt's own texts, in Russian once start-up has loaded them.
        const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        std::printf("Qt's Cancel: %s\n",
                    buttons.button(QDialogButtonBox::Cancel)->text().toUtf8().constData());
        if (fail) {
            WatchForBox();
            throw std::runtime_error("no window");
        }
        auto window = std::make_unique<QWidget>();
        QTimer::singleShot(20, window.get(), &QWidget::close);
        return window;
    });
}
