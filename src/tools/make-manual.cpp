// make-manual: turns the Markdown user guide into the PDF that the help menu opens.
//
//     make-manual GUIDE.md OUTPUT.pdf
//
// Images are named in the guide relative to its own folder. The PDF is A4 with the guide's first
// heading as its title and a page number at the foot of every page. The output is written
// through a temporary file and replaces an older one only when it was written completely.
//
// Two runs on the same guide write the same bytes: the fonts are written in a fixed order, and
// the creation date is the time in SOURCE_DATE_EPOCH when it is set (as package builds do).

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHashSeed>
#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <cstdio>
#include <vector>

namespace {

constexpr int resolution = 300;          // dots per inch of the PDF's coordinate system
constexpr qreal screenDpi = 96.0;        // the layout's measure of an image's pixel size
constexpr qreal bodyPointSize = 10.5;

void fail(const QString &message)
{
    std::fprintf(stderr, "make-manual: %s\n", qPrintable(message));
}

QString firstHeading(const QString &markdown)
{
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("# ")))
            return line.mid(2).trimmed();
    }
    return QString();
}

struct ImageUse
{
    int position;
    int length;
    QTextImageFormat format;
};

// Loads every image the guide names from the guide's folder, registers it with the document
// and fits it to the width of the text. A missing or unreadable image is an error: a manual
// with a hole where a screenshot belongs must not be built silently.
bool placeImages(QTextDocument &document, const QDir &folder, qreal textWidth)
{
    std::vector<ImageUse> uses;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                uses.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    for (ImageUse &use : uses) {
        const QString name = use.format.name();
        const QUrl url(name);
        if (!url.isRelative() || QDir::isAbsolutePath(name)) {
            fail(QStringLiteral("image '%1': only images beside the guide are taken").arg(name));
            return false;
        }
        const QString path = folder.filePath(name);
        QImage image(path);
        if (image.isNull()) {
            fail(QStringLiteral("cannot read the image '%1'").arg(QDir::toNativeSeparators(path)));
            return false;
        }
        document.addResource(QTextDocument::ImageResource, url, image);
        // The layout scales an image's size from screen pixels to the PDF's resolution, so the
        // width is given in screen pixels: the screenshot's own, or the text width if narrower.
        const qreal textWidthOnScreen = textWidth * screenDpi / resolution;
        const qreal width = image.width() < textWidthOnScreen ? image.width() : textWidthOnScreen;
        use.format.setWidth(width);
        use.format.setHeight(width * image.height() / image.width());
        QTextCursor cursor(&document);
        cursor.setPosition(use.position);
        cursor.setPosition(use.position + use.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(use.format);
    }
    return true;
}

// Tables of the guide (the prize divisions) as a reader expects them: single thin rules, some air
// in the cells, the full width of the text.
void styleTables(QTextDocument &document)
{
    const auto frames = document.rootFrame()->childFrames();
    for (QTextFrame *frame : frames) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        // Measured in screen pixels, like image sizes.
        format.setBorder(1);
        format.setBorderBrush(Qt::gray);
        format.setCellPadding(3);
        format.setCellSpacing(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(format);
    }
}

// Headings stand a little apart from the text above them (margins in screen pixels, like image
// sizes).
void spaceHeadings(QTextDocument &document)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.headingLevel() == 0 || block == document.begin())
            continue;
        format.setTopMargin(format.headingLevel() <= 2 ? 10 : 4);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

// A table that fits on one page but would be split by a page end starts on the next page.
void keepTablesTogether(QTextDocument &document)
{
    const qreal pageHeight = document.pageSize().height();
    const auto frames = document.rootFrame()->childFrames();
    for (QTextFrame *frame : frames) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        const QRectF box = document.documentLayout()->frameBoundingRect(table);
        if (box.height() >= pageHeight || int(box.top() / pageHeight) == int((box.bottom() - 1) / pageHeight))
            continue;
        QTextTableFormat format = table->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(format);
    }
}

// Qt's PDF writer dates the document with the current time, "/CreationDate (D:yyyyMMddhhmmss"
// followed by "Z" or an offset "+hh'mm'". The date of SOURCE_DATE_EPOCH (UTC) takes its place in
// as many bytes, so the offsets of the cross-reference table stay right.
bool setCreationDate(QByteArray &pdf, qint64 epoch)
{
    const QByteArray key = "/CreationDate (D:";
    const qsizetype start = pdf.indexOf(key);
    const qsizetype end = start < 0 ? -1 : pdf.indexOf(')', start);
    if (end < 0)
        return false;
    const qsizetype from = start + key.size();
    const QByteArray stamp = QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC).toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1();
    const qsizetype zoneLength = end - from - stamp.size();
    QByteArray zone;
    if (zoneLength == 1)
        zone = "Z";
    else if (zoneLength == 7)
        zone = "+00'00'";
    else
        return false;
    pdf.replace(from, end - from, stamp + zone);
    return true;
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot create '%1': %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    // A small file is written only while committing, so the write is flushed and checked first:
    // otherwise a full disk would be reported as success.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError || !file.commit()) {
        fail(QStringLiteral("cannot write '%1': %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The PDF writer keeps the fonts it embeds in a hash: a fixed seed writes them in one order.
    QHashSeed::setDeterministicGlobalSeed();
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: make-manual GUIDE.md OUTPUT.pdf\n");
        return 2;
    }
    const QString inputPath = arguments.at(1);
    const QString outputPath = arguments.at(2);

    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read '%1': %2").arg(QDir::toNativeSeparators(inputPath), input.errorString()));
        return 1;
    }
    const QString markdown = QString::fromUtf8(input.readAll());
    input.close();

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 14),
                                     QPageLayout::Millimeter));
    const QString title = firstHeading(markdown);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Zahlora make-manual"));

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(bodyPointSize);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);

    QFont footerFont(font);
    footerFont.setPointSizeF(bodyPointSize - 2);
    const QRectF printable(QPointF(0, 0), writer.pageLayout().paintRectPixels(resolution).size());
    const qreal footerHeight = QFontMetricsF(footerFont, &writer).height() * 2;
    const QSizeF page(printable.width(), printable.height() - footerHeight);
    // Images get their sizes before the first layout: sizes changed afterwards leave the
    // positions of the text after them stale.
    if (!placeImages(document, QFileInfo(inputPath).absoluteDir(), page.width()))
        return 1;
    styleTables(document);
    spaceHeadings(document);
    document.setPageSize(page);
    document.markContentsDirty(0, document.characterCount());
    keepTablesTogether(document);

    QPainter painter;
    if (!painter.begin(&writer)) {
        fail(QStringLiteral("cannot start the PDF"));
        return 1;
    }
    const int pages = document.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        const QRectF clip(0, i * page.height(), page.width(), page.height());
        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), page));
        painter.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(Qt::darkGray);
        const QRectF footer(0, page.height(), page.width(), footerHeight);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, title);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("%1 / %2").arg(i + 1).arg(pages));
    }
    if (!painter.end()) {
        fail(QStringLiteral("cannot finish the PDF"));
        return 1;
    }
    buffer.close();
    if (!qEnvironmentVariableIsEmpty("SOURCE_DATE_EPOCH")) {
        bool number = false;
        const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&number);
        if (!number || !setCreationDate(pdf, epoch)) {
            fail(QStringLiteral("cannot date the PDF with SOURCE_DATE_EPOCH"));
            return 1;
        }
    }
    return writeAtomically(outputPath, pdf) ? 0 : 1;
}
