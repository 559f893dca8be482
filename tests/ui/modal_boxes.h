// Watches for modal boxes while a test drives the window. Each box that opens
// is handed to the next expected inspection and then closed, so a test never
// waits on a box; a box nobody expected is recorded and closed too.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class ModalBoxes : public QObject {
  public:
    // Returns true to have the box closed after the inspection, false when the
    // inspection closes it itself later.
    using Inspection = std::function<bool(QWidget* box)>;

    ModalBoxes() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start();
    }

    void Expect(Inspection inspection) { expected_.push_back(std::move(inspection)); }

    // Expects a message box and records its caption, text, icon and buttons.
    struct Seen {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        Qt::WindowModality modality = Qt::NonModal;
        QString object_name;
    };
    void ExpectMessageBox(Seen* seen) {
        Expect([seen](QWidget* box) {
            auto* message_box = qobject_cast<QMessageBox*>(box);
            if (message_box != nullptr) {
                seen->caption = message_box->windowTitle();
                seen->text = message_box->text();
                seen->icon = message_box->icon();
                for (auto* button : message_box->buttons()) {
                    seen->buttons << button->text();
                }
                seen->modality = message_box->windowModality();
                seen->object_name = message_box->objectName();
            }
            return true;
        });
    }

    int Pending() const { return static_cast<int>(expected_.size()); }
    const QStringList& Unexpected() const { return unexpected_; }

    static void Close(QWidget* box) {
        if (auto* dialog = qobject_cast<QDialog*>(box)) {
            dialog->done(0);
        } else {
            box->close();
        }
    }

  private:
    void Tick() {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        handled_.removeAll(nullptr);
        for (const auto& seen : handled_) {
            if (seen == box) {
                return;
            }
        }
        handled_.append(box);
        if (expected_.empty()) {
            auto* message_box = qobject_cast<QMessageBox*>(box);
            unexpected_ << (message_box != nullptr ? message_box->text() : box->windowTitle());
            Close(box);
            return;
        }
        Inspection inspection = std::move(expected_.front());
        expected_.pop_front();
        if (inspection(box)) {
            Close(box);
        }
    }

    QTimer timer_;
    std::deque<Inspection> expected_;
    QList<QPointer<QWidget>> handled_;
    QStringList unexpected_;
};
