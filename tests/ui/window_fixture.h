// A fresh main window for each test function, with ',' as the separator and
// every modal box watched, so that no test waits on a box and none that
// nobody expected goes unnoticed. Test classes derive from it and call
// OpenWindow() from init() and CloseWindow() from cleanup().
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QtTest>
#include <memory>

#include "main.h"
#include "modal_boxes.h"
#include "zerval/app/decimal_separator_holder.h"

class WindowFixture : public QObject {
  protected:
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<ModalBoxes> boxes_;

    void OpenWindow() {
        zerval::app::SetDecimalSeparator(',');
        boxes_ = std::make_unique<ModalBoxes>();
        form_ = std::make_unique<TForm1>();
        form_->show();
        QApplication::setActiveWindow(form_.get());
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    // Closes the window; every box that opened was expected, and every
    // expected box did open.
    void CloseWindow() {
        form_.reset();
        QVERIFY2(boxes_->Unexpected().isEmpty(), qPrintable(boxes_->Unexpected().join(" | ")));
        QCOMPARE(boxes_->Pending(), 0);
        boxes_.reset();
    }

    template <typename T>
    T* Find(const QString& name) const {
        T* found = form_->findChild<T*>(name);
        if (found == nullptr) {
            qFatal("no control %s", qPrintable(name));
        }
        return found;
    }
    QLineEdit* Edit(int number) const { return Find<QLineEdit>("Edit" + QString::number(number)); }
    QStringList Fields() const {
        QStringList texts;
        for (int i = 1; i <= 7; ++i) {
            texts << Edit(i)->text();
        }
        return texts;
    }
    void SetFields(const QStringList& texts) {
        for (int i = 0; i < 7; ++i) {
            Edit(i + 1)->setText(texts[i]);
        }
    }
    QStringList Results() const {
        return {Find<QLabel>("Label14")->text(), Find<QLabel>("Label15")->text(),
                Find<QLabel>("Label2")->text()};
    }
    void Click(const QString& name) {
        QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton);
    }
};
