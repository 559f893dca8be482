// The About box: the author message, captioned with the title, one OK button.
// Ctrl+C copies the box as plain text, as the desktop's own message boxes do.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

#include "zerval/errors.h"

// The message, one paragraph; the box wraps it.
QString AboutMessage();

// The clipboard could not take the copy of the box.
class EClipboardException : public zerval::Exception {
  public:
    EClipboardException() : zerval::Exception("Cannot open clipboard") {}
    const char* ClassName() const noexcept override { return "EClipboardException"; }
};

class TAboutBox : public QMessageBox {
    Q_OBJECT

  public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // The box as Ctrl+C copies it: caption, message and buttons between lines
    // of 27 hyphens, every line ending in CR LF.
    QString CopyText() const;

    // Puts text on the clipboard; false when the clipboard cannot take it.
    using ClipboardWriter = std::function<bool(const QString&)>;
    // Replaces the clipboard, as tests do; an empty function restores the
    // system clipboard.
    static void SetClipboardWriter(ClipboardWriter writer);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void CopyToClipboard() const;
};
