#include "control_styles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommonStyle>
#include <QGroupBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

class WholeRectClickStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        // Both the button's hit test and its accessible extents ask for this
        // rectangle.
        if (element == SE_RadioButtonClickRect || element == SE_CheckBoxClickRect) {
            return option->rect;
        }
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

// A fresh instance of the application's style: a proxy owns its base, so the
// application's own instance cannot be lent to it. A proxy without a base (a
// style the factory does not know) falls back to the desktop's default.
QStyle* CopyOfApplicationStyle() {
    return QStyleFactory::create(QApplication::style()->name());
}

}  // namespace

void PutTitleOnFrame(QGroupBox& group) {
    // The common style draws a group the classic way: the top edge at half the
    // title's height, broken where the title stands on it.
    auto* style = new QCommonStyle;
    style->setParent(&group);
    group.setStyle(style);
}

void ClickAnywhereInRect(QAbstractButton& button) {
    auto* style = new WholeRectClickStyle(CopyOfApplicationStyle());
    style->setParent(&button);
    button.setStyle(style);
}
