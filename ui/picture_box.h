// The picture boxes of the schematic panel. A box places its picture by the
// Stretch, Proportional and Center settings and shows it over whatever lies
// beneath, painting nothing in the rest of its area.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

// Where a picture of picture_size lands in a box of box_size. The aspect
// ratio is a double and each size is truncated, so that the result matches
// the drawings' fixed places to the pixel.
QRect PlacePicture(QSize picture_size, QSize box_size, bool stretch, bool proportional,
                   bool center);

// The picture scaled to size so that black wins: a pixel is black when any
// picture pixel merged into it is black; enlarging repeats rows and columns.
// Smooth or nearest-pixel scaling would drop the drawings' 1-px lines.
QImage ScaleBlackWins(const QImage& picture, QSize size);

// The form sets the properties below by name (stdset="0" in main.ui), since
// the setters are not named in Qt's setX style.
class TPictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool proportional READ Proportional WRITE SetProportional)
    Q_PROPERTY(bool center READ Center WRITE SetCenter)
    Q_PROPERTY(QString source READ Source WRITE SetSource)

  public:
    explicit TPictureBox(QWidget* parent = nullptr);

    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);

    // A resource or file name; the picture is loaded at once. A name that
    // does not load leaves the box empty.
    QString Source() const { return source_; }
    void SetSource(const QString& name);

    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);

    // The picture's rectangle in the box's coordinates; empty without a
    // picture.
    QRect DrawnRect() const;

    // The picture as drawn, at the size of DrawnRect. Scaled once per picture
    // and size, not on every paint.
    const QImage& DrawnImage() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Invalidate();

    bool stretch_ = false;
    bool proportional_ = false;
    bool center_ = false;
    QString source_;
    QImage picture_;
    mutable QImage drawn_;
};
