// Draws the icons, the default background pictures and the two game sounds of the program folder.
//
//   quiribo_media <program folder>
//
// Writes Ícones/*.Ico|.ico, Ícones/*.jpg and Sons/*.wav below the folder. Everything is drawn from
// fixed numbers (no clock, no system randomness), and a file is only rewritten when its bytes
// change, so running it on every build leaves the folder untouched.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

// Renders each asset in memory, turns it into file bytes and passes them to one common writer that
// compares them with what is on disk. Icons and pictures are painting callbacks run by a wrapper
// that owns the image and its painter; sounds are vectors of samples packed into WAV bytes. The
// two variables here are the shared state: the root folder, which main must set before the first
// write, and the failure count, which decides the exit code. A failure is reported on stderr and
// counted, and the run goes on with the next asset.
QString folder;
int failures = 0;

// The relative name may hold subfolders, which are created first. A file that is missing or
// unreadable fails the open and so counts as changed.
void writeIfChanged(const QString& relative, const QByteArray& bytes) {
  const QString path = folder + QLatin1Char('/') + relative;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return;
  // Releases the read handle before the same path is opened again for writing.
  existing.close();
  QFile out(path);
  // Opening with WriteOnly truncates the old content. A short write counts as a failure just as a
  // refused open does.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "quiribo_media: cannot write %s\n", qPrintable(path));
    ++failures;
  }
}

// A negative quality leaves the encoder at its own default, which is how the icons are written.
QByteArray encode(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (quality >= 0) writer.setQuality(quality);
  if (!writer.write(image)) {
    std::fprintf(stderr, "quiribo_media: %s encoder: %s\n", format, qPrintable(writer.errorString()));
    ++failures;
  }
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// Icons: drawn on a 32 x 32 canvas in 32-bit colour with transparency.

constexpr int kIcon = 32;

// The image format is fixed to ico, so the spelling of the suffix in the name has no effect on the
// encoding.
void icon(const QString& name, const std::function<void(QPainter&)>& draw) {
  QImage image(kIcon, kIcon, QImage::Format_ARGB32);
  // A new QImage holds uninitialised memory, so the pixels the callback does not paint must be
  // cleared here.
  image.fill(Qt::transparent);
  {
    // The inner scope destroys the painter before the image is encoded, so painting has ended by
    // the time the pixels are read.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
  }
  writeIfChanged(QStringLiteral("Ícones/") + name, encode(image, "ico"));
}

// Round caps and joins keep the corners of small shapes from growing spikes at icon size.
QPen outline(const QColor& colour, qreal width = 1.5) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawPencil(QPainter& p) {
  // Moves the origin to the centre and turns the axes, so the pencil can be laid out along the x
  // axis. The tip at (-16, 0) lands near (4.7, 27.3), at the lower left, and the eraser at the
  // upper right.
  p.translate(16, 16);
  p.rotate(-45);
  p.setPen(outline(QColor(60, 40, 10)));
  p.setBrush(QColor(250, 200, 40));
  p.drawRect(QRectF(-9, -4, 18, 8));                                  // body
  p.setBrush(QColor(235, 120, 140));
  p.drawRoundedRect(QRectF(9, -4, 5, 8), 1.5, 1.5);                   // eraser
  p.setBrush(QColor(240, 215, 170));
  p.drawPolygon(QPolygonF({QPointF(-9, -4), QPointF(-16, 0), QPointF(-9, 4)}));  // wood
  p.setBrush(QColor(40, 40, 40));
  p.setPen(Qt::NoPen);
  // The lead overlays the end of the wood: at x = -13 the wooden cone is 4 * 3 / 7, about 1.7, to
  // each side, and the lead's 1.8 just covers it.
  p.drawPolygon(QPolygonF({QPointF(-13, -1.8), QPointF(-16, 0), QPointF(-13, 1.8)}));  // lead
}

void drawGear(QPainter& p) {
  QPainterPath gear;
  const int teeth = 8;
  QPolygonF rim;
  for (int i = 0; i < teeth * 4; ++i) {
    // There are four points to a tooth, 11.25 degrees apart. The shift by half a step puts points
    // 0 and 1 at -5.6 and +5.6 degrees, which centres the first tooth on the x axis.
    const qreal angle = (i - 0.5) * M_PI * 2 / (teeth * 4);
    // Points 0 and 1 of each group of four lie on the tooth's tip, points 2 and 3 in the gap after
    // it.
    const qreal radius = (i % 4 < 2) ? 14.5 : 11.0;
    rim << QPointF(16 + radius * std::cos(angle), 16 + radius * std::sin(angle));
  }
  gear.addPolygon(rim);
  gear.closeSubpath();
  gear.addEllipse(QPointF(16, 16), 4.5, 4.5);
  // With the odd-even rule the circle inside the rim is crossed twice and stays unpainted, which
  // makes the axle hole.
  gear.setFillRule(Qt::OddEvenFill);
  QLinearGradient steel(0, 0, 32, 32);
  steel.setColorAt(0, QColor(170, 190, 215));
  steel.setColorAt(1, QColor(60, 80, 120));
  p.setPen(outline(QColor(30, 40, 70), 1.2));
  p.setBrush(steel);
  p.drawPath(gear);
}

void drawRestore(QPainter& p) {
  // a database drum inside a circular arrow
  p.setPen(outline(QColor(40, 60, 90), 1.2));
  p.setBrush(QColor(120, 160, 210));
  // The drum is built from below: body, bottom ellipse, then the lighter top ellipse, whose centre
  // line at y = 11 is the body's upper edge and hides it.
  p.drawRect(QRectF(10, 11, 12, 11));
  p.drawEllipse(QRectF(10, 19, 12, 5));
  p.setBrush(QColor(170, 200, 240));
  p.drawEllipse(QRectF(10, 8.5, 12, 5));
  QPen arrow(QColor(30, 140, 50), 3, Qt::SolidLine, Qt::RoundCap);
  p.setPen(arrow);
  p.setBrush(Qt::NoBrush);
  // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs from
  // 100 to 390 degrees, leaving a gap of 70 degrees at the upper right; the arrow head sits on the
  // 100 degree end.
  p.drawArc(QRectF(3, 3, 26, 26), 100 * 16, 290 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 140, 50));
  p.drawPolygon(QPolygonF({QPointF(9, 0.5), QPointF(15, 4.5), QPointF(8.5, 8.5)}));
}

void drawClock(QPainter& p) {
  QRadialGradient face(16, 14, 16);
  face.setColorAt(0, Qt::white);
  face.setColorAt(1, QColor(225, 225, 235));
  p.setPen(outline(QColor(160, 20, 20), 2.5));
  p.setBrush(face);
  p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
  p.setPen(outline(QColor(40, 40, 40), 1.2));
  for (int hour = 0; hour < 12; ++hour) {
    const qreal a = hour * M_PI / 6;
    const qreal inner = hour % 3 == 0 ? 9.5 : 11;
    // The angle is measured clockwise from twelve, hence sine for x and minus cosine for y: hour 3
    // gives a = 90 degrees and a mark at the right. Quarter marks start further in and so are
    // longer.
    p.drawLine(QPointF(16 + inner * std::sin(a), 16 - inner * std::cos(a)),
               QPointF(16 + 12 * std::sin(a), 16 - 12 * std::cos(a)));
  }
  p.setPen(outline(QColor(20, 20, 20), 2.2));
  p.drawLine(QPointF(16, 16), QPointF(16, 8));      // minutes at twelve
  p.drawLine(QPointF(16, 16), QPointF(21.5, 18.5));  // hours past four
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(160, 20, 20));
  p.drawEllipse(QPointF(16, 16), 1.8, 1.8);
}

void drawPrinter(QPainter& p) {
  p.setPen(outline(QColor(50, 50, 50), 1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9, 3, 14, 10));                                  // paper in
  QLinearGradient body(0, 12, 0, 26);
  body.setColorAt(0, QColor(200, 200, 205));
  body.setColorAt(1, QColor(120, 120, 130));
  p.setBrush(body);
  // Painted after the upper sheet, whose lower edge at y = 13 it covers, and before the output
  // sheet, which must lie on top of it.
  p.drawRoundedRect(QRectF(3, 12, 26, 12), 2.5, 2.5);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8, 20, 16, 10));                                 // paper out
  p.setPen(outline(QColor(120, 120, 200), 1));
  for (qreal y : {23.0, 25.5, 28.0}) p.drawLine(QPointF(10, y), QPointF(22, y));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 200, 60));
  p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
}

void drawProgramIcon(QPainter& p) {
  QLinearGradient back(0, 0, 0, 32);
  back.setColorAt(0, QColor(40, 110, 200));
  back.setColorAt(1, QColor(15, 45, 110));
  p.setPen(outline(QColor(10, 30, 70), 1));
  p.setBrush(back);
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  // a question mark: hook, stem and dot
  QPainterPath hook;
  hook.moveTo(10.5, 11);
  hook.cubicTo(10.5, 4.5, 21.5, 4.5, 21.5, 10.5);
  // The stem ends at y = 19.5 and its round cap adds half the pen width, reaching 21.5. The dot
  // starts at 23, so a gap of 1.5 stays between them.
  hook.cubicTo(21.5, 15, 16, 15, 16, 19.5);
  p.setPen(QPen(QColor(255, 210, 40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 210, 40));
  p.drawEllipse(QPointF(16, 25.5), 2.5, 2.5);
}

// Frame 1 to 8 of the delete animation: a burst that flares up and dies into smoke.
void drawExplosion(QPainter& p, int frame) {
  // The burst grows over frames 1 to 5, from 0.2 to 1.0, and then keeps its size.
  const qreal grow = frame <= 5 ? frame / 5.0 : 1.0;
  // From frame 6 on the opacity falls to about 0.71, 0.43 and 0.14, so the last frame still shows
  // a trace of fire.
  const qreal fade = frame <= 5 ? 1.0 : 1.0 - (frame - 5) / 3.5;
  const int points = 12;
  QPolygonF star;
  for (int i = 0; i < points * 2; ++i) {
    const qreal a = i * M_PI / points + frame * 0.2;
    // Even points are the spikes and odd ones the notches between them; every second spike has the
    // full length, the rest 85 percent. In frame 1 the scale is 0.3 + 0.7 * 0.2 = 0.44, so the
    // longest spike measures 6.6.
    const qreal r = (i % 2 ? 5 : 15) * (0.3 + 0.7 * grow) * (i % 4 == 0 ? 1.0 : 0.85);
    star << QPointF(16 + r * std::cos(a), 16 + r * std::sin(a));
  }
  // The smoke is painted before the star and so lies behind it. From frame 6 to 8 its opacity
  // rises through 100, 150 and 200 and its radius through 5, 6 and 7, while the fire fades.
  if (frame >= 6) {  // smoke puffs
    p.setPen(Qt::NoPen);
    const int grey = 90 + frame * 12;
    p.setBrush(QColor(grey, grey, grey, int(200 * (frame - 4) / 4.0)));
    for (auto c : {QPointF(11, 12), QPointF(21, 12), QPointF(16, 20), QPointF(10, 21), QPointF(22, 21)})
      p.drawEllipse(c, 4 + frame - 5, 4 + frame - 5);
  }
  // The gradient uses the same scale as the star, so its outer colour falls on the tips of the
  // longest spikes in each frame.
  QRadialGradient fire(16, 16, 15 * (0.3 + 0.7 * grow));
  fire.setColorAt(0, QColor(255, 255, 200, int(255 * fade)));
  fire.setColorAt(0.4, QColor(255, 200, 40, int(255 * fade)));
  fire.setColorAt(1, QColor(220, 50, 10, int(255 * fade)));
  p.setPen(QPen(QColor(150, 30, 0, int(255 * fade)), 1));
  p.setBrush(fire);
  p.drawPolygon(star);
}

void drawTrash(QPainter& p) {
  QLinearGradient metal(6, 0, 26, 0);
  metal.setColorAt(0, QColor(150, 155, 165));
  metal.setColorAt(0.5, QColor(225, 228, 235));
  metal.setColorAt(1, QColor(130, 135, 145));
  p.setPen(outline(QColor(50, 55, 65), 1.2));
  p.setBrush(metal);
  p.drawPolygon(QPolygonF({QPointF(7, 9), QPointF(25, 9), QPointF(23, 30), QPointF(9, 30)}));
  p.drawRoundedRect(QRectF(5, 5, 22, 4), 1.5, 1.5);                  // lid
  p.drawRect(QRectF(13, 2.5, 6, 2.5));                               // handle
  p.setPen(outline(QColor(90, 95, 105), 1.2));
  for (qreal x : {12.0, 16.0, 20.0}) p.drawLine(QPointF(x, 12), QPointF(x, 27));
  p.setPen(QPen(QColor(210, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(19, 17), QPointF(29, 27));
  p.drawLine(QPointF(29, 17), QPointF(19, 27));
}

void drawDie(QPainter& p, int face) {
  QLinearGradient ivory(0, 0, 32, 32);
  ivory.setColorAt(0, Qt::white);
  ivory.setColorAt(1, QColor(215, 215, 205));
  p.setPen(outline(QColor(60, 60, 60), 1.2));
  p.setBrush(ivory);
  p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
  const qreal lo = 9, mid = 16, hi = 23;
  std::vector<QPointF> pips;
  switch (face) {
    case 1: pips = {{mid, mid}}; break;
    case 2: pips = {{lo, lo}, {hi, hi}}; break;
    case 3: pips = {{lo, lo}, {mid, mid}, {hi, hi}}; break;
    case 4: pips = {{lo, lo}, {hi, lo}, {lo, hi}, {hi, hi}}; break;
    case 5: pips = {{lo, lo}, {hi, lo}, {mid, mid}, {lo, hi}, {hi, hi}}; break;
    // Six is the default branch, so a value outside 1 to 5 also draws six pips.
    default: pips = {{lo, lo}, {hi, lo}, {lo, mid}, {hi, mid}, {lo, hi}, {hi, hi}}; break;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(face == 1 ? QColor(200, 20, 20) : QColor(20, 20, 20));
  for (const QPointF& c : pips) p.drawEllipse(c, face == 1 ? 3.5 : 2.6, face == 1 ? 3.5 : 2.6);
}

// ---------------------------------------------------------------------------------------------
// Background pictures: 1024 x 768, stretched by the main window to its size.

constexpr int kWidth = 1024, kHeight = 768;

void picture(const QString& name, const std::function<void(QPainter&, std::mt19937&)>& draw) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::black);
  // The seed depends on the length of the file name: "Mar.jpg" adds 7 and "Campos.jpg" adds 10.
  // Renaming a picture to another length changes its random details, and two names of equal length
  // would draw the same random sequence.
  std::mt19937 random(20240611u + uint32_t(name.size()));
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, random);
  }
  writeIfChanged(QStringLiteral("Ícones/") + name, encode(image, "jpg", 85));
}

// Takes one number from the engine per call, and both ends of the range can occur. An added or
// removed call shifts the values of all later ones in that picture.
qreal uniform(std::mt19937& random, qreal from, qreal to) {
  return from + (to - from) * (random() / qreal(std::mt19937::max()));
}

// Stops run from 0 at the top to 1 at `bottom`. Below that the image stays black, so whatever is
// painted next has to reach up to `bottom`.
void sky(QPainter& p, std::initializer_list<std::pair<qreal, QColor>> stops, qreal bottom) {
  QLinearGradient g(0, 0, 0, bottom);
  for (const auto& [at, colour] : stops) g.setColorAt(at, colour);
  p.fillRect(QRectF(0, 0, kWidth, bottom), g);
}

// A band of hills whose top follows a few summed waves.
void hills(QPainter& p, qreal base, qreal height, const QColor& top, const QColor& bottom,
           std::mt19937& random) {
  const qreal phase1 = uniform(random, 0, 6.28), phase2 = uniform(random, 0, 6.28);
  QPainterPath path(QPointF(0, kHeight));
  // The width is a multiple of the step, so the last point lies exactly on the right edge.
  for (int x = 0; x <= kWidth; x += 8) {
    // The waves sum to between -0.9 and 0.9, so the bracket divided by 1.8 lies between 0 and 1
    // and the crest stays between base - height and base. A first band whose base is not below the
    // sky's lower edge therefore leaves no black gap.
    const qreal y = base - height * (0.55 * std::sin(x / 180.0 + phase1) + 0.35 * std::sin(x / 67.0 + phase2) + 0.9) / 1.8;
    path.lineTo(x, y);
  }
  path.lineTo(kWidth, kHeight);
  path.closeSubpath();
  QLinearGradient g(0, base - height, 0, kHeight);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(path);
}

// The three ellipses overlap, so a translucent alpha builds up to a denser core.
void cloud(QPainter& p, QPointF at, qreal size, int alpha) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, alpha));
  p.drawEllipse(at, size * 1.6, size * 0.6);
  p.drawEllipse(at + QPointF(-size * 0.7, -size * 0.25), size * 0.7, size * 0.55);
  p.drawEllipse(at + QPointF(size * 0.5, -size * 0.4), size * 0.8, size * 0.65);
}

void drawDawn(QPainter& p, std::mt19937& random) {
  sky(p, {{0, QColor(40, 60, 130)}, {0.55, QColor(240, 140, 90)}, {1, QColor(255, 215, 130)}}, 520);
  QRadialGradient sun(512, 470, 160);
  sun.setColorAt(0, QColor(255, 250, 210));
  sun.setColorAt(0.25, QColor(255, 230, 150));
  // The outer stop has zero alpha, which lets the glow melt into the sky without a visible rim.
  sun.setColorAt(1, QColor(255, 200, 120, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  p.drawEllipse(QPointF(512, 470), 160, 160);
  for (int i = 0; i < 6; ++i)
    cloud(p, QPointF(uniform(random, 60, 960), uniform(random, 80, 300)), uniform(random, 30, 70), 90);
  // The bands go from back to front, each lower and darker than the last and covering the foot of
  // the one before. They also hide the lower part of the sun and thus must follow it.
  hills(p, 520, 120, QColor(110, 70, 90), QColor(60, 40, 60), random);
  hills(p, 620, 110, QColor(70, 60, 70), QColor(30, 25, 35), random);
  hills(p, 720, 80, QColor(35, 30, 40), QColor(15, 12, 20), random);
}

void drawFields(QPainter& p, std::mt19937& random) {
  sky(p, {{0, QColor(70, 130, 220)}, {1, QColor(190, 225, 250)}}, 480);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 245, 200));
  p.drawEllipse(QPointF(850, 120), 55, 55);
  for (int i = 0; i < 8; ++i)
    cloud(p, QPointF(uniform(random, 40, 980), uniform(random, 60, 330)), uniform(random, 25, 60), 200);
  hills(p, 470, 90, QColor(120, 170, 110), QColor(80, 130, 80), random);
  hills(p, 560, 120, QColor(110, 180, 60), QColor(60, 130, 40), random);
  hills(p, 690, 110, QColor(80, 150, 40), QColor(40, 100, 25), random);
  // flowers in the foreground
  for (int i = 0; i < 160; ++i) {
    // Flowers start at y = 690, the base of the nearest band and so the lowest its crest can
    // reach; they all stand on its green.
    const QPointF at(uniform(random, 0, kWidth), uniform(random, 690, kHeight));
    const QColor colours[] = {QColor(250, 230, 60), QColor(250, 250, 250), QColor(230, 80, 90)};
    p.setBrush(colours[i % 3]);
    p.drawEllipse(at, 3.2, 3.2);
  }
}

void drawNight(QPainter& p, std::mt19937& random) {
  sky(p, {{0, QColor(5, 8, 30)}, {0.7, QColor(20, 35, 90)}, {1, QColor(45, 60, 120)}}, kHeight);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 420; ++i) {
    const QPointF at(uniform(random, 0, kWidth), uniform(random, 0, 600));
    // Every 25th star may grow to 2.8 instead of 1.6, which makes 17 of the 420 candidates for a
    // bright one.
    const qreal size = uniform(random, 0.6, i % 25 == 0 ? 2.8 : 1.6);
    p.setBrush(QColor(255, 255, 235, int(uniform(random, 120, 255))));
    p.drawEllipse(at, size, size);
  }
  QRadialGradient glow(800, 150, 120);
  glow.setColorAt(0, QColor(255, 255, 220, 120));
  glow.setColorAt(1, QColor(255, 255, 220, 0));
  p.setBrush(glow);
  // The glow and the opaque disc come after the stars, so that no star shines through the moon.
  p.drawEllipse(QPointF(800, 150), 120, 120);
  p.setBrush(QColor(250, 248, 225));
  p.drawEllipse(QPointF(800, 150), 48, 48);
  p.setBrush(QColor(225, 222, 200));
  p.drawEllipse(QPointF(785, 140), 9, 9);
  p.drawEllipse(QPointF(815, 168), 6, 6);
  hills(p, 650, 90, QColor(15, 20, 45), QColor(5, 8, 20), random);
  hills(p, 730, 60, QColor(8, 10, 25), QColor(2, 3, 10), random);
}

void drawSea(QPainter& p, std::mt19937& random) {
  sky(p, {{0, QColor(60, 120, 200)}, {1, QColor(200, 230, 245)}}, 400);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 5; ++i)
    cloud(p, QPointF(uniform(random, 60, 960), uniform(random, 60, 260)), uniform(random, 30, 60), 210);
  QLinearGradient water(0, 400, 0, kHeight);
  water.setColorAt(0, QColor(30, 110, 160));
  water.setColorAt(1, QColor(10, 50, 90));
  p.fillRect(QRectF(0, 400, kWidth, kHeight - 400), water);
  // crests of the waves: short light arcs, denser and larger towards the viewer
  for (int i = 0; i < 260; ++i) {
    const qreal depth = uniform(random, 0, 1);
    // Squaring the depth imitates perspective by pressing the crests together near the horizon: a
    // depth of 0.5 gives 405 + 0.25 * 358 = 494.5, so about half of them lie above that line.
    const qreal y = 405 + depth * depth * (kHeight - 410);
    const qreal w = 8 + depth * 70;
    // Starting left of the picture lets some crests be cut by the left edge instead of all
    // beginning inside it.
    const qreal x = uniform(random, -20, kWidth);
    p.setPen(QPen(QColor(210, 235, 250, int(100 + 100 * depth)), 1 + depth * 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Draws from 20 to 160 degrees, the upper part of the ellipse only, so that each crest is an
    // open arch.
    p.drawArc(QRectF(x, y, w, w * 0.35), 20 * 16, 140 * 16);
  }
  // a small sail on the horizon
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 250, 250));
  p.drawPolygon(QPolygonF({QPointF(300, 360), QPointF(300, 396), QPointF(276, 396)}));
  p.setBrush(QColor(120, 60, 30));
  // The hull spans y = 396 to 402 and so straddles the waterline at 400, with the sail standing on
  // its upper edge.
  p.drawRect(QRectF(272, 396, 34, 6));
}

// ---------------------------------------------------------------------------------------------
// Sounds: 16-bit mono PCM at 22,050 samples a second.

constexpr int kRate = 22050;

QByteArray wav(const std::vector<double>& samples) {
  QByteArray data;
  for (double s : samples) {
    // Clamping comes before scaling, so a sample of 1.5 becomes 32000 and cannot wrap around in 16
    // bits. The low byte is stored first, as WAV requires.
    const auto v = int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32000));
    data.append(char(v & 0xff));
    data.append(char((v >> 8) & 0xff));
  }
  QByteArray out;
  // The length is given explicitly so that exactly four characters go in, without the terminating
  // zero.
  auto text = [&out](const char* four) { out.append(four, 4); };
  auto u32 = [&out](uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.append(char((v >> shift) & 0xff));
  };
  auto u16 = [&out](uint16_t v) {
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
  };
  text("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make the 36.
  u32(uint32_t(36 + data.size()));
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  // Bytes per second, then bytes per sample frame and bits per sample. All three follow from
  // 16-bit mono and must change together with the sample layout above.
  u32(kRate * 2);
  u16(2);
  u16(16);
  text("data");
  u32(uint32_t(data.size()));
  out += data;
  return out;
}

// A rising chime: four bell notes of a major chord, each ringing out.
std::vector<double> chime() {
  const double notes[] = {523.25, 659.25, 783.99, 1046.50};
  const double length = 0.9;
  std::vector<double> s(size_t(length * kRate), 0.0);
  for (int n = 0; n < 4; ++n) {
    const double start = n * 0.09;
    // Each note starts 0.09 s after the previous one and is added to what is there until the end
    // of the buffer, so the notes overlap.
    for (size_t i = size_t(start * kRate); i < s.size(); ++i) {
      const double t = double(i) / kRate - start;
      const double attack = std::min(1.0, t / 0.004);
      // The last note starts at 0.27 s and has 0.63 s to ring, by which time it is down to about 3
      // percent; a shorter length would cut it off audibly.
      const double ring = std::exp(-t * 5.5);
      const double f = notes[n];
      // One note peaks at no more than 0.22 * 1.47 = 0.32. When the fourth enters, the decay of
      // the others keeps the four envelopes to about 2.2 in sum, so the total stays near 0.71 and
      // is not clipped.
      s[i] += 0.22 * attack * ring *
              (std::sin(2 * M_PI * f * t) + 0.35 * std::sin(2 * M_PI * 2 * f * t) +
               0.12 * std::sin(2 * M_PI * 3.01 * f * t));
    }
  }
  return s;
}

// A low buzz: two detuned square-like tones that beat against each other, falling in pitch.
std::vector<double> buzz() {
  const double length = 0.7;
  std::vector<double> s(size_t(length * kRate), 0.0);
  // The phases are accumulated sample by sample because the pitch changes on the way; multiplying
  // the current frequency by the elapsed time would bend the glide.
  double phase1 = 0, phase2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    // Falls evenly from 1.0 to 0.85, taking the lower tone from 110 to 93.5 Hz. Both tones share
    // it, so their beat slows from 6.5 to about 5.5 a second.
    const double glide = 1.0 - 0.15 * t / length;
    phase1 += 2 * M_PI * 110 * glide / kRate;
    phase2 += 2 * M_PI * 116.5 * glide / kRate;
    // The hyperbolic tangent flattens the sine's peaks close to plus and minus 1, giving a
    // square-like wave with rounded edges.
    const double square = std::tanh(4 * std::sin(phase1)) + std::tanh(4 * std::sin(phase2));
    // Fades in over 10 ms and out over 80 ms, so the sound starts and ends at silence without a
    // click.
    const double envelope = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.08);
    s[i] = 0.33 * envelope * square;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt finds its image format plugins through the application object, so it must exist before the
  // first encode. No GUI application is needed, as painting goes to QImage and draws no text.
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quiribo_media <program folder>\n");
    return 2;
  }
  folder = QString::fromLocal8Bit(argv[1]);

  icon(QStringLiteral("Norvale Ruverovozod.Ico"), drawProgramIcon);
  icon(QStringLiteral("Alteração.Ico"), drawPencil);
  icon(QStringLiteral("Processamento.Ico"), drawGear);
  icon(QStringLiteral("Recuperar Backup.Ico"), drawRestore);
  icon(QStringLiteral("Relógio.Ico"), drawClock);
  icon(QStringLiteral("Impressão.Ico"), drawPrinter);
  // The frame number is used twice, in the file name and, captured by value, in the drawing, which
  // keeps picture and name in step.
  for (int frame = 1; frame <= 8; ++frame)
    icon(QStringLiteral("Explosão %1.ico").arg(frame), [frame](QPainter& p) { drawExplosion(p, frame); });
  icon(QStringLiteral("Exclusão.ico"), drawTrash);
  for (int face = 1; face <= 6; ++face)
    icon(QStringLiteral("Dado %1.Ico").arg(face), [face](QPainter& p) { drawDie(p, face); });

  picture(QStringLiteral("Amanhecer.jpg"), drawDawn);
  picture(QStringLiteral("Campos.jpg"), drawFields);
  picture(QStringLiteral("Noite Estrelada.jpg"), drawNight);
  picture(QStringLiteral("Mar.jpg"), drawSea);

  writeIfChanged(QStringLiteral("Sons/acerto.wav"), wav(chime()));
  writeIfChanged(QStringLiteral("Sons/erro.wav"), wav(buzz()));

  // Exit code 1 means that at least one asset failed though the others were still attempted; 2 is
  // kept for wrong usage.
  return failures == 0 ? 0 : 1;
}
