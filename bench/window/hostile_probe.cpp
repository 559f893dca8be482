// Measures the window under hostile use from outside the test suite; not a
// test. Used by tools/measure-memory and tools/measure-error-box.
//
//   hostile_probe memory [N]   N calculations (default 100000), failing and
//                              succeeding in turn with the error report
//                              recorded instead of shown; prints the resident
//                              memory and the heap in use before the first and
//                              after the 1,000th, 10,000th, 100,000th and Nth.
//   hostile_probe error-box    pastes a mebibyte into a field, presses
//                              Calculate and prints the milliseconds until the
//                              error box has been painted.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
// The heap figures come from glibc, which the standard headers above bring
// in on Linux.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "main.h"
#include "resident_memory.h"
#include "zerval/app/decimal_separator_holder.h"
#include "zerval/app/error_report.h"
#include "zerval/app/start_up.h"

namespace {

long HeapInUseKilobytes() {
#if defined(__GLIBC__)
    return static_cast<long>(mallinfo2().uordblks / 1024);
#else
    return -1;
#endif
}

template <typename T>
T* Control(QWidget& form, const char* name) {
    T* control = form.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        std::fprintf(stderr, "hostile_probe: no control %s\n", name);
        std::exit(2);
    }
    return control;
}

struct Case {
    const char* fields[7];
    bool half_wave;
    const char* results[3];
    const char* zero_ripple_error;
};

const Case kCases[] = {
    {{"0", "0", "0", "240", "200", "5", "0,2"},
     false,
     {"0,0875", "6", "0"},
     "Invalid floating point operation."},
    {{"12", "100", "20", "250", "200", "5", "0,5"},
     false,
     {"1,91805845511482", "112,400835073069", "1500"},
     "Floating point division by zero."},
    {{"0", "0", "0", "240", "200", "5", "0,2"},
     true,
     {"0,175", "6", "0"},
     "Invalid floating point operation."},
};

void MeasureMemory(QWidget& form, long total) {
    QLineEdit* edits[7];
    for (int f = 0; f < 7; ++f) {
        const std::string name = "Edit" + std::to_string(f + 1);
        edits[f] = Control<QLineEdit>(form, name.c_str());
    }
    QLabel* labels[] = {Control<QLabel>(form, "Label14"), Control<QLabel>(form, "Label15"),
                        Control<QLabel>(form, "Label2")};
    auto* calculate = Control<QAbstractButton>(form, "SpeedButton1");
    auto* half_wave = Control<QAbstractButton>(form, "RadioButton1");
    auto* bridge = Control<QAbstractButton>(form, "RadioButton2");

    // Only the count and the last text are kept, so the recorder itself
    // does not grow.
    long reports = 0;
    std::string last_report;
    zerval::app::SetErrorReporter([&](const std::string& text) {
        ++reports;
        last_report = text;
    });

    const auto print = [](long done) {
        std::printf("after %7ld calculations: RSS %6ld KiB, heap in use %6ld KiB\n", done,
                    ResidentKilobytes(), HeapInUseKilobytes());
        std::fflush(stdout);
    };
    QApplication::processEvents();
    print(0);
    long wrong = 0;
    for (long i = 0; i < total; ++i) {
        const Case& row = kCases[static_cast<std::size_t>(i / 2) % std::size(kCases)];
        QString fields[7];
        for (int f = 0; f < 7; ++f) {
            fields[f] = QString::fromUtf8(row.fields[f]);
        }
        QString error;
        if (i % 2 == 1) {
            if (i % 10 == 5) {
                fields[6] = QStringLiteral("0");
                error = QString::fromUtf8(row.zero_ripple_error);
            } else {
                const QString bad = QStringLiteral("x%1").arg(i);
                fields[(i / 2) % 7] = bad;
                error = "'" + bad + "' is not a valid floating point value.";
            }
        }
        for (int f = 0; f < 7; ++f) {
            edits[f]->setText(fields[f]);
        }
        (row.half_wave ? half_wave : bridge)->click();
        const long reports_before = reports;
        calculate->click();
        QApplication::processEvents();
        if (error.isEmpty()) {
            for (int r = 0; r < 3; ++r) {
                if (labels[r]->text() != QString::fromUtf8(row.results[r])) {
                    ++wrong;
                }
            }
        } else if (reports != reports_before + 1 || last_report != error.toStdString()) {
            ++wrong;
        }
        const long done = i + 1;
        if (done == 1000 || done == 10000 || done == 100000 || done == total) {
            print(done);
        }
    }
    std::printf("wrong outcomes: %ld, reports: %ld\n", wrong, reports);
    zerval::app::SetErrorReporter({});
}

// Records when the error box has finished its first paint, then closes it.
class BoxPainted : public QObject {
  public:
    std::chrono::steady_clock::time_point painted;
    bool seen = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!seen && event->type() == QEvent::Paint && widget != nullptr &&
            widget->window()->objectName() == QLatin1String(zerval::app::kErrorBoxName)) {
            seen = true;
            auto* box = qobject_cast<QDialog*>(widget->window());
            QTimer::singleShot(0, box, [this, box] {
                painted = std::chrono::steady_clock::now();
                box->done(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

void MeasureErrorBox(QWidget& form) {
    auto* field = Control<QLineEdit>(form, "Edit3");
    QString text;
    while (text.size() < (1 << 20)) {
        text += QStringLiteral("12,5 mA 0,2 V ");
    }
    text.truncate(1 << 20);
    QApplication::clipboard()->setText(text);
    field->setFocus();
    field->selectAll();
    field->paste();
    QApplication::processEvents();
    if (field->text().size() != text.size()) {
        std::fprintf(stderr, "hostile_probe: the field holds %lld of %lld characters\n",
                     static_cast<long long>(field->text().size()),
                     static_cast<long long>(text.size()));
        std::exit(2);
    }

    BoxPainted watcher;
    qApp->installEventFilter(&watcher);
    const auto pressed = std::chrono::steady_clock::now();
    Control<QAbstractButton>(form, "SpeedButton1")->click();
    qApp->removeEventFilter(&watcher);
    if (!watcher.seen) {
        std::fprintf(stderr, "hostile_probe: no error box\n");
        std::exit(2);
    }
    std::printf("error_box_ms %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(watcher.painted - pressed)
                        .count()));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "memory" && mode != "error-box") {
        std::fprintf(stderr, "usage: hostile_probe memory [N] | error-box\n");
        return 2;
    }
    const long total = argc > 2 ? std::atol(argv[2]) : 100000;
    // The cases are written with a comma, whatever this machine's locale.
    zerval::app::SetDecimalSeparatorSource([] { return ','; });
    LoadResources();
    return zerval::app::Run(argv[0], QStringLiteral(":/pictures/zerval.png"), [&] {
        auto form = std::make_unique<TForm1>();
        TForm1* window = form.get();
        // Start once the window is up and the loop is running.
        QTimer::singleShot(200, window, [window, &mode, total] {
            if (mode == "memory") {
                MeasureMemory(*window, total);
            } else {
                MeasureErrorBox(*window);
            }
            std::fflush(stdout);
            window->close();
        });
        return std::unique_ptr<QWidget>(std::move(form));
    });
}
