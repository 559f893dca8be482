#include "zerval/app/error_report.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <typeinfo>
#include <utility>

#if defined(__GNUG__)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

#include "zerval/app/title.h"
#include "zerval/errors.h"

namespace zerval::app {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string TypeName(const std::type_info& type) {
#if defined(__GNUG__)
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && name) {
        return name.get();
    }
#endif
    return type.name();
}

ErrorReporter& Reporter() {
    static ErrorReporter reporter;
    return reporter;
}

// Line breaks are counted generously (CR LF counts twice): a message counted
// long only moves into the scrolling area, which holds any text.
bool IsLong(const QString& text) {
    if (text.size() > kLongMessageCharacters) {
        return true;
    }
    int lines = 1;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            ++lines;
        }
    }
    return lines > kLongMessageLines;
}

// The box's own label, which holds the message.
QLabel* MessageLabel(const QMessageBox& box, const QString& text) {
    for (QLabel* candidate : box.findChildren<QLabel*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

// Puts view where the label was. The label keeps the text, hidden, so the
// box's text() is still the whole message.
void ShowInPlaceOfLabel(QMessageBox& box, const QString& text, QWidget* view) {
    if (QLabel* label = MessageLabel(box, text)) {
        delete box.layout()->replaceWidget(label, view);
        label->hide();
    } else {
        box.layout()->addWidget(view);
    }
    // Enter closes the box at once; the view takes the focus when clicked.
    box.setDefaultButton(QMessageBox::Ok);
}

const QScreen& ScreenOf(const QMessageBox& box) {
    const QScreen* screen =
        box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
    return *screen;
}

// The box would grow with its label until it no longer fits any screen, so a
// long message takes the label's place in a read-only text area of a fixed
// share of the screen, where it can be scrolled, selected and copied whole.
// The area stays narrower than the width beyond which the box would lay the
// hidden label's text out anyway to wrap it, which is slow for a long text.
void ShowInTextArea(QMessageBox& box, const QString& text) {
    auto* area = new QPlainTextEdit(&box);
    area->setReadOnly(true);
    area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    area->setPlainText(text);
    const QRect available = ScreenOf(box).availableGeometry();
    area->setMinimumSize(std::min(560, available.width() * 2 / 5), available.height() / 2);
    ShowInPlaceOfLabel(box, text, area);
}

// The width at which the box wraps its text: half the screen, at most 500 px,
// as the box itself does for its label.
int WrapWidth(const QMessageBox& box) {
    return std::min(500, ScreenOf(box).availableGeometry().width() / 2);
}

// A label breaks lines only between words, so a word wider than the wrap
// width (a field of one unbroken text, quoted in the message) would widen the
// box past the screen or be cut off.
bool HasWordWiderThan(const QString& text, const QFontMetrics& metrics, int width) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i].isSpace()) {
            if (i > start && metrics.horizontalAdvance(text.mid(start, i - start)) > width) {
                return true;
            }
            start = i + 1;
        }
    }
    return false;
}

// Shows the text as the label would, in the label's font and without a frame,
// but broken inside a word where a word is wider than a line. The view is as
// tall as its text; only on a screen too small to hold it does it scroll, and
// then it grows by the scroll bar so that the lines keep their width.
void ShowBreakingWords(QMessageBox& box, const QString& text, const QFont& font, int width) {
    auto* view = new QTextEdit(&box);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A fixed line width, not the widget's: the widget has no size of its own
    // until the box lays it out, and its height depends on the lines.
    view->setLineWrapMode(QTextEdit::FixedPixelWidth);
    view->setLineWrapColumnOrWidth(width);
    view->setFont(font);
    view->document()->setDocumentMargin(0);
    view->setPlainText(text);
    const int text_height = static_cast<int>(std::ceil(view->document()->size().height()));
    const int most = ScreenOf(box).availableGeometry().height() / 2;
    const int scroll_bar =
        text_height > most ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view)
                           : 0;
    view->setFixedSize(width + scroll_bar, std::min(text_height, most));
    ShowInPlaceOfLabel(box, text, view);
}

// Both boxes of this layer: the stop icon, one "OK", modal to the whole
// application. The text may quote whatever the user typed; it must never be
// taken for markup, not even for the moment before the format is set.
void MakeStopBox(QMessageBox& box, const QString& caption, const QString& text) {
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setWindowModality(Qt::ApplicationModal);
}

void ShowErrorBox(const QString& text) {
    // A control still holding the mouse would stay pressed under the box.
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QString::fromLatin1(kErrorBoxName));
    MakeStopBox(box, Title(), text);
    if (IsLong(text)) {
        ShowInTextArea(box, text);
    } else if (const QLabel* label = MessageLabel(box, text)) {
        const int width = WrapWidth(box);
        if (HasWordWiderThan(text, label->fontMetrics(), width)) {
            ShowBreakingWords(box, text, label->font(), width);
        }
    }
    box.exec();
}

}  // namespace

std::string WithFullStop(std::string_view message) {
    std::string text(message);
    // Texts are UTF-8. Every byte of a multi-byte character is above 0x7F, so
    // comparing the last byte gives the same answer as comparing the first
    // byte of the last character.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
    return std::exchange(Reporter(), std::move(reporter));
}

void ReportError(const std::string& message) {
    const std::string shown = WithFullStop(message);
    if (const ErrorReporter& reporter = Reporter()) {
        reporter(shown);
        return;
    }
    ShowErrorBox(FromUtf8(shown));
}

void ReportCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const zerval::Exception& error) {
            ReportError(error.Message());
        } catch (const std::exception& error) {
            ReportError(error.what());
        } catch (...) {
            ReportError("Unknown error");
        }
    } catch (...) {
        // Not even the box could be shown (no memory left, say). Dropping the
        // report is the only choice that keeps the event loop running.
        std::fputs("zerval: an error could not be reported\n", stderr);
    }
}

QString LastResortText(std::string_view class_name, std::string_view module, std::uintptr_t address,
                       std::string_view message) {
    const bool needs_full_stop = !message.empty() && message.back() != '.';
    return QStringLiteral("Exception %1 in module %2 at %3.\r\n%4%5\r\n")
        .arg(FromUtf8(class_name), FromUtf8(module),
             QStringLiteral("%1")
                 .arg(static_cast<qulonglong>(address & 0xFFFFFFFFu), 8, 16, QLatin1Char('0'))
                 .toUpper(),
             FromUtf8(message), needs_full_stop ? QStringLiteral(".") : QString());
}

void ShowLastResort(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    // The title would otherwise be appended to this caption by the desktop.
    QGuiApplication::setApplicationDisplayName(QString());
    QMessageBox box;
    MakeStopBox(box, QStringLiteral("Application Error"), text);
    box.exec();
}

std::string ClassNameOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const zerval::Exception*>(&error)) {
        return own->ClassName();
    }
    return TypeName(typeid(error));
}

}  // namespace zerval::app
