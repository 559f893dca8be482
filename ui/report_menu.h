// The window's right-click menu with its one entry, «Отчёт о расчёте…»: the
// HTML design report for the current fields and scheme, opened in the
// desktop's browser.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <functional>

class QWidget;

class ReportMenu : public QObject {
    Q_OBJECT

  public:
    // Gives form a context menu; the menu lives as long as the form.
    explicit ReportMenu(QWidget& form);
    ~ReportMenu() override;

    // The entry's text.
    static QString EntryText();

    // Reads the fields and the scheme and starts the report. A field that is
    // not a number throws the calculation's error, before anything starts.
    // The simulation runs on a thread of its own while the window goes on
    // taking events under the busy cursor; a second request meanwhile is
    // ignored.
    void MakeReport();
    bool Busy() const { return worker_ != nullptr; }

    // What is done with the finished report's file; opening it in the
    // desktop's browser unless replaced (tests replace it). Returns the one
    // it replaces; an empty function restores the browser.
    using Opener = std::function<void(const QString& path)>;
    static Opener SetOpener(Opener opener);

  signals:
    // The report has been opened, or its error reported.
    void Finished();

  private:
    void ShowMenu(const QPoint& at);
    void Done(const QString& path, const QString& error);

    QWidget& form_;
    QThread* worker_ = nullptr;
};
