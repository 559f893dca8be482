// Measures the window from outside the test suite: prints the wall-clock time
// of the main window's first paint and the resident memory once the program
// has come to rest. "form" makes the real window; "bare" makes a plain
// window with the same number and kinds of widgets, as the baseline.
// Used by tools/measure-window; not a test.
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "main.h"
#include "resident_memory.h"
#include "zerval/app/start_up.h"

namespace {

long long NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class FirstPaint : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Report after this paint has been handled.
            QTimer::singleShot(0, [] { std::printf("first_paint_ns %lld\n", NowNanoseconds()); });
            // At rest: nothing to do but wait for input.
            QTimer::singleShot(1000, [] {
                std::printf("rss_kb %ld\n", ResidentKilobytes());
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool seen_ = false;
};

std::unique_ptr<QWidget> BareWindow() {
    auto window = std::make_unique<QWidget>();
    window->resize(395, 570);
    auto* panel = new QFrame(window.get());
    new QWidget(panel);
    new QWidget(panel);
    new QGroupBox(window.get());
    for (int i = 0; i < 2; ++i) {
        new QPushButton(window.get());
        new QRadioButton(window.get());
    }
    for (int i = 0; i < 13; ++i) {
        new QLabel(QStringLiteral("Label"), window.get());
    }
    for (int i = 0; i < 7; ++i) {
        new QLineEdit(window.get());
    }
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    LoadResources();
    return zerval::app::Run(argv[0], QStringLiteral(":/pictures/zerval.png"), [bare] {
        std::unique_ptr<QWidget> window =
            bare ? BareWindow() : std::unique_ptr<QWidget>(std::make_unique<TForm1>());
        window->installEventFilter(new FirstPaint(window.get()));
        return window;
    });
}
