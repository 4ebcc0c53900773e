// The layout compiler: its source language, the file it writes, the dump and the program.
#include "engine/tvrformat.h"
#include "tools/tvrsource.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Compiles the source and reads the bytes back with the engine's own reader, so the tests check
// what the file says and not what the compiler holds in between.
std::vector<tvr::Object> objectsOf(const std::string& source) {
    const std::vector<unsigned char> file = tvrc::compile(source);
    std::vector<tvr::Object> objects;
    std::string error;
    EXPECT_TRUE(tvr::read(file.data(), file.size(), objects, error)) << error;
    return objects;
}

// An empty result gives a default object, so a wrong count shows as a failed expectation and not
// as an access past the end.
tvr::Object only(const std::string& source) {
    const auto objects = objectsOf(source);
    EXPECT_EQ(objects.size(), 1u);
    return objects.empty() ? tvr::Object() : objects[0];
}

// The tests index the objects by their order here, 氏名 being 0 and 七 being 9; a new object belongs
// at the end, with the count of 10 raised.
const char* const kVaried = R"(# every kind and most attributes
unit mm
default font "ＭＳ ゴシック" height 10.5pt capacity 20 color 0x333333
text 氏名 at 20 30 size 60 8 centre bold "山田　太郎"
text 住所 at 20 40 to 140 48      # a continuation line follows
     right italic underline strike capacity 80 text "東京都〜"
text 空 at 0 0 size 1 1 font "" style 195
picture 印 at 150 30 size 20 20 wmf "/tmp/印.wmf"
line 横線 from 10 10 to 200 10 pen 2dot
line 斜め from 100 50 to 50 100 pen dash color red
box 枠 at 10 10 to 200 287 pen 0.3mm brush solid 0xEEEEEE
ellipse 丸 at 50 50 size 10 10 pen inside 3dot brush diagcross
roundbox 角 at 60 60 size 10 10 pen code -3 brush code 9 hidden
object 7 七 at 1in 1cm size 12dot 0
)";

} // namespace

TEST(LayoutCompiler, LengthsTakeTheCurrentUnitOrTheirOwnSuffix) {
    // Without a unit line plain numbers are millimetres, stored as dots at 300 to the inch: 10 mm
    // is 118.1, so 118, and 12pt is 12 / 72 * 300 = 50.
    const auto o = only("text a at 10 25.4 size 1in 2cm height 12pt\n");
    EXPECT_EQ(o.left, 118);
    EXPECT_EQ(o.top, 300);
    EXPECT_EQ(o.width, 300);
    EXPECT_EQ(o.height, 236);
    EXPECT_EQ(o.textHeight, 50);
    const auto d = only("unit dot\nbox b at 10 20 to 5 30\n");
    EXPECT_EQ(d.left, 10);
    EXPECT_EQ(d.width, -5) << "to gives the far corner as written";
}

TEST(LayoutCompiler, ObjectsStartFromTheDefaultsAndWriteTheFilesBrushStyles) {
    const auto objects = objectsOf(kVaried);
    ASSERT_EQ(objects.size(), 10u);
    const tvr::Object& name = objects[0];
    EXPECT_EQ(name.kind, tvr::Text);
    EXPECT_EQ(name.name, tvrc::toCp932("氏名"));
    EXPECT_EQ(name.face, tvrc::toCp932("ＭＳ ゴシック"));
    // 10.5pt from the default line is 43.75 dots, rounded to 44.
    EXPECT_EQ(name.textHeight, 44);
    EXPECT_EQ(name.style, 0x05);
    EXPECT_EQ(name.capacity, 20);
    EXPECT_EQ(name.color, 0x333333u);
    EXPECT_EQ(name.text, tvrc::toCp932("山田　太郎"));
    const tvr::Object& address = objects[1];
    // 20 mm is 236.2 and 140 mm 1653.5 dots, so 1654 - 236 = 1418; rounding the 120 mm between
    // them would give 1417.
    EXPECT_EQ(address.width, 1418) << "each corner rounds on its own";
    // Right, italic, underline and strike; the 0x05 of centre and bold shares no bit with it, so
    // nothing carries over from the text before.
    EXPECT_EQ(address.style, 0x3A);
    EXPECT_EQ(address.capacity, 80);
    // The wave dash that input methods type is the one CP932 has.
    EXPECT_EQ(address.text, tvrc::toCp932("東京都～"));
    // An empty font written on the object still replaces the default face.
    EXPECT_EQ(objects[2].face, "");
    EXPECT_EQ(objects[3].text, "#WMF=" + tvrc::toCp932("/tmp/印.wmf"));
    EXPECT_EQ(objects[4].kind, tvr::Line);
    // Its x falls from 100 to 50 while y grows from 50 to 100, which makes it another kind than
    // the level line.
    EXPECT_EQ(objects[5].kind, tvr::RisingLine);
    EXPECT_EQ(objects[5].penCode, 16383);
    // Red sits in the lowest byte; the greys used elsewhere have three equal bytes and would not
    // show a wrong order.
    EXPECT_EQ(objects[5].color, 0x0000FFu);
    EXPECT_EQ(objects[6].brush, 0x00EEEEEEu) << "solid is file style 0";
    // 0.3 mm is 3.54 dots, rounded to 4.
    EXPECT_EQ(objects[6].penCode, 4);
    // The top byte holds the file's brush style and the lower three the colour.
    EXPECT_EQ(objects[7].brush >> 24, 7u);
    EXPECT_EQ(objects[7].penCode, 16384 + 3);
    EXPECT_EQ(objects[8].brush >> 24, 9u);
    EXPECT_EQ(objects[8].visible, 0);
    // The object statement gives the kind as a number.
    EXPECT_EQ(objects[9].kind, 7);
    EXPECT_EQ(objects[9].left, 300);
    EXPECT_EQ(objects[9].top, 118);
}

TEST(LayoutCompiler, ADumpCompilesBackToTheSameFile) {
    const std::vector<unsigned char> file = tvrc::compile(kVaried);
    const std::string dumped = tvrc::dump(file);
    // Dumped lengths are whole dots, so compiling them again rounds nothing.
    EXPECT_NE(dumped.find("unit dot"), std::string::npos);
    EXPECT_EQ(tvrc::compile(dumped), file) << dumped;
}

TEST(LayoutCompiler, MistakesAreReportedWithTheirLine) {
    // Lines count from 1, blank ones included. The name in the second case has 8 characters but 16
    // bytes in CP932, and the limit is in bytes.
    const struct {
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        {"text a at 0 0\nbox b at 0 0 sise 1 1\n", 2, "unknown attribute 'sise'"},
        {"text 十三バイトの名前 at 0 0\n", 1, "longer than 12 bytes"},
        {"\n\ntext a at 0 0 capacity 2 \"abc\"\n", 3, "longer than its capacity"},
        {"box b size 1 1\n", 1, "needs its position"},
        {"line l from 0 0\n", 1, "from X Y to X Y"},
        {"unit furlong\n", 1, "unknown unit"},
        {"text a at 0 0 \"open\n", 1, "does not end"},
        {"box b at 0 0 size 1 1 brush tartan\n", 1, "unknown brush style"},
        {"box b at 0 0 size 1 1 color 0x1234567\n", 1, "expected a colour"},
        {"box b at 0 0 size 9999 1\n", 1, "out of range"},
        {"circle c at 0 0\n", 1, "unknown statement"},
        {"picture p at 0 0 size 1 1\n", 1, "needs bmp"},
        {"default at 0 0\n", 1, "not a default attribute"},
    };
    for (const auto& c : cases) {
        try {
            tvrc::compile(c.source);
            ADD_FAILURE() << "accepted: " << c.source;
        } catch (const tvrc::SourceError& e) {
            EXPECT_EQ(e.line(), c.line) << c.source;
            // Only a part of the message is compared, so the wording around it may change.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(tvrc::compile("text a at 0 0 \"😀\"\n"), std::runtime_error) << "no such character in CP932";
}

TEST(LayoutCompiler, TheProgramWritesAndDumpsFiles) {
    QTemporaryDir dir;
    const QString tool = QDir(qEnvironmentVariable("KOVLU_PROGRAM_DIR")).filePath(QStringLiteral("kovlu-tvrc"));
    const QString source = dir.filePath(QStringLiteral("form.tvs"));
    const QString output = dir.filePath(QStringLiteral("FORM.TVR"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The block's end closes the file, which flushes it before the program reads it.
        f.write(kVaried);
    }
    QProcess p;
    p.start(tool, {source, output});
    ASSERT_TRUE(p.waitForFinished());
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(output);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    const std::vector<unsigned char> expected = tvrc::compile(kVaried);
    EXPECT_EQ(std::vector<unsigned char>(written.begin(), written.end()), expected);

    p.start(tool, {QStringLiteral("--dump"), output});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), tvrc::dump(expected));

    {
        QFile bad(source);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("box b at 0 0\n\nbox c\n");
    }
    p.start(tool, {source, output});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("form.tvs:3: "));
    // Opened anew by its path: the old handle could go on showing the earlier file if the program
    // had put a new one in its place.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written) << "a failed compile leaves the old file";
}
