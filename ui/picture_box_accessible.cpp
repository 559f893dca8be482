#include "picture_box_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QObject>
#include <QRect>
#include <QString>

#include "picture_box.h"

namespace {

// A later sibling is painted later, over the box; a picture box paints every
// pixel of its picture, so one whose picture takes in this box's picture hides
// it.
bool IsCovered(const TPictureBox& box) {
    const QWidget* parent = box.parentWidget();
    const QRect drawn = box.DrawnRect().translated(box.pos());
    if (parent == nullptr || drawn.isEmpty()) {
        return false;
    }
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(&box) + 1; i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const TPictureBox*>(siblings[i]);
        if (above != nullptr && !above->isHidden() &&
            above->DrawnRect().translated(above->pos()).contains(drawn)) {
            return true;
        }
    }
    return false;
}

class PictureBoxAccessible : public QAccessibleWidget {
  public:
    explicit PictureBoxAccessible(TPictureBox* box)
        : QAccessibleWidget(box, QAccessible::Graphic) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (IsCovered(*static_cast<const TPictureBox*>(widget()))) {
            state.invisible = true;
        }
        return state;
    }
};

QAccessibleInterface* MakeAccessible(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String(TPictureBox::staticMetaObject.className())) {
        if (auto* box = qobject_cast<TPictureBox*>(object)) {
            return new PictureBoxAccessible(box);
        }
    }
    return nullptr;
}

}  // namespace

void InstallPictureBoxAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&MakeAccessible);
        return true;
    }();
    (void)installed;
}
