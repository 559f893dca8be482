// A black-on-white drawing surface for the schematics. Every line of the
// schematics is placed to the pixel, so lines are set pixel by pixel here
// rather than left to a pen's rounding; only lettering goes through QPainter.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

struct Point {
    int x;
    int y;
};

// The pixels of a 1-px line through both end points, in order from a to b.
std::vector<Point> LinePoints(Point a, Point b);

class Canvas {
  public:
    Canvas(int width, int height);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsBlack(int x, int y) const;

    void Set(int x, int y);
    // Filled rectangle; both corners are inside it.
    void Fill(int x0, int y0, int x1, int y1);
    // 1-px line through both end points.
    void Line(Point a, Point b);
    // The 1-px line drawn twice, the second copy moved by (dx, dy): a 2-px line
    // whose extra width lies on a chosen side.
    void Line2(Point a, Point b, int dx, int dy);
    // Closed outline through the points, 1 px.
    void Polyline(const std::vector<Point>& points);
    // A filled round dot covering the square [x0, x0 + size) x [y0, y0 + size).
    void Dot(int x0, int y0, int size);
    // Lettering whose ink fills exactly the box from (x0, y0) to (x1, y1).
    void Letter(const QString& text, int x0, int y0, int x1, int y1);

    const QImage& Image() const { return image_; }

  private:
    QImage image_;
};
