#include "about_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <utility>

#include "zerval/app/error_report.h"
#include "zerval/app/title.h"

namespace {

TAboutBox::ClipboardWriter& Writer() {
    static TAboutBox::ClipboardWriter writer;
    return writer;
}

bool WriteSystemClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    clipboard->setText(text);
    // Qt reports no failure of its own; reading the text back is the only way
    // to learn that the clipboard did not take it.
    return clipboard->text() == text;
}

}  // namespace

QString AboutMessage() {
    return QStringLiteral(
        "Программа \"Зерваль\" рассчитывает бестрансформаторный блок питания с гасящим "
        "конденсатором. Автор — команда проекта \"Зерваль\". Программа бесплатна и "
        "распространяется \"как есть\", без каких-либо гарантий: автор не отвечает за "
        "последствия ее применения. Устройство, собранное по такой схеме, гальванически "
        "связано с сетью, поэтому при его налаживании соблюдайте правила "
        "электробезопасности.");
}

TAboutBox::TAboutBox(QWidget* parent) : QMessageBox(parent) {
    setWindowTitle(zerval::app::Title());
    setIcon(QMessageBox::NoIcon);
    // Without an icon of its own the box would show the application's in its
    // caption bar; a blank one keeps the caption bare.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    setWindowIcon(QIcon(blank));
    setTextFormat(Qt::PlainText);
    setText(AboutMessage());
    QAbstractButton* ok = addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(ok);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QString TAboutBox::CopyText() const {
    const QString line = QString(27, QLatin1Char('-')) + QStringLiteral("\r\n");
    QString buttons;
    for (const QAbstractButton* button : this->buttons()) {
        buttons += button->text().remove(QLatin1Char('&')) + QStringLiteral("   ");
    }
    return line + windowTitle() + QStringLiteral("\r\n") + line + text() + QStringLiteral("\r\n") +
           line + buttons + QStringLiteral("\r\n") + line;
}

void TAboutBox::SetClipboardWriter(ClipboardWriter writer) {
    Writer() = std::move(writer);
}

void TAboutBox::CopyToClipboard() const {
    const auto& writer = Writer();
    const QString copy = CopyText();
    if (!(writer ? writer(copy) : WriteSystemClipboard(copy))) {
        throw EClipboardException();
    }
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_C && modifiers == Qt::ControlModifier) {
        event->accept();
        QApplication::beep();
        zerval::app::Guard([this] { CopyToClipboard(); });
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        // Only Ctrl+C copies; Qt's own copy of a message box has another
        // layout.
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    // Centred on the screen of the main window, not over the window itself.
    const QWidget* owner = parentWidget();
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        move(screen->geometry().center() - rect().center());
    }
}
