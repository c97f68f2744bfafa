// The start-up anchor: a bare frameless window of the main window's size that
// paints one colour, and nothing else.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class Bare : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 231, 247)); }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Bare w;
    w.setWindowFlags(Qt::FramelessWindowHint);
    w.resize(984, 628);
    w.show();
    return app.exec();
}
