// bench_qt_floor: the least a Qt Widgets program does before its first window is
// painted (load the libraries, connect to the display, show one plain window). The rest
// benchmark times it beside harkener, so the start-up figure can be read against what
// Qt itself costs on the machine.
//
// With --step-ms N the window also repaints a strip the size of harkener's barber pole
// every N ms, filling it with one colour: the least any Qt program pays to show that
// animation here, read against harkener's CPU at rest.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <string>

namespace {

class Strip : public QWidget {
public:
    Strip(QWidget* parent, int stepMs)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(300, 128, 74, 10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_phase = !m_phase;
            update();
        });
        m_timer.start(stepMs);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), m_phase ? QColor(230, 110, 30) : QColor(20, 8, 4));
    }

private:
    QTimer m_timer;
    bool m_phase = false;
};

int stepMilliseconds(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--step-ms") == 0)
            return std::stoi(argv[i + 1]);
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(400, 300);
    if (int stepMs = stepMilliseconds(argc, argv); stepMs > 0)
        new Strip(&window, stepMs);
    window.show();
    return application.exec();
}
