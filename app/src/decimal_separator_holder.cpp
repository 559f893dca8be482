#include "zerval/app/decimal_separator_holder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <atomic>
#include <utility>

#include "zerval/decimal_separator.h"

namespace zerval::app {
namespace {

std::atomic<char> current_separator{'.'};

std::function<char()>& Source() {
    static std::function<char()> source;
    return source;
}

// Qt sends LocaleChange to the application object and to every window, so
// one change may arrive several times; loading again is cheap and harmless.
class LocaleChangeFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LocaleChange) {
            try {
                LoadDecimalSeparator();
            } catch (...) {
                // Keep the separator we had: a locale we cannot read must not
                // take the event loop down.
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

char DecimalSeparator() noexcept {
    return current_separator.load();
}

void SetDecimalSeparator(char separator) noexcept {
    current_separator.store(separator);
}

void SetDecimalSeparatorSource(std::function<char()> source) {
    Source() = std::move(source);
}

void LoadDecimalSeparator() {
    const auto& source = Source();
    SetDecimalSeparator(source ? source() : UserLocaleDecimalSeparator());
}

void FollowLocaleChanges(QCoreApplication& application) {
    application.installEventFilter(new LocaleChangeFilter(&application));
}

}  // namespace zerval::app
