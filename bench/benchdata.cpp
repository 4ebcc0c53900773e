/*
 * Builds a new encrypted database and fills it in one pass: the schema and the fixed rows by
 * script, then doctors and rooms, then patients, then episodes with one examination row each. The
 * masters come first, since later rows refer to them by the ids they receive in empty tables. All
 * values come from one generator with a fixed seed, so equal counts give equal data. If episodes
 * are asked for, there must be at least one patient.
 */
#include "bench/benchdata.h"

#include "platform/data/connection.h"

#include <QDate>
#include <QStringList>

#include <random>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

const QStringList kSyllables = {
    u"あ"_s, u"い"_s, u"う"_s, u"え"_s, u"お"_s, u"か"_s, u"が"_s, u"き"_s, u"ぎ"_s, u"く"_s,
    u"さ"_s, u"ざ"_s, u"し"_s, u"じ"_s, u"た"_s, u"だ"_s, u"ち"_s, u"な"_s, u"に"_s, u"は"_s,
    u"ば"_s, u"ぱ"_s, u"ひ"_s, u"ま"_s, u"み"_s, u"や"_s, u"ゆ"_s, u"よ"_s, u"ら"_s, u"り"_s,
    u"わ"_s, u"ん"_s, u"ょ"_s, u"っ"_s};
const QStringList kKanji = {u"山"_s, u"田"_s, u"中"_s, u"川"_s, u"佐"_s, u"藤"_s, u"鈴"_s, u"木"_s,
                            u"高"_s, u"橋"_s, u"渡"_s, u"辺"_s, u"伊"_s, u"小"_s, u"林"_s, u"加"_s};

} // namespace

void generateDatabase(const QString& path, int patients, int episodes) {
    const db::Connection c = db::Connection::create(path, QString::fromUtf16(kPassword));
    // ja is not one of SQLite's built-in collations, so the connection must have it registered
    // before this script runs.
    c.executeScript(uR"(
CREATE TABLE 性別 (性別ID INTEGER PRIMARY KEY AUTOINCREMENT, 性別 TEXT COLLATE ja CHECK(length(性別) <= 10), 略称 TEXT COLLATE ja);
CREATE TABLE 主治医 (主治医ID INTEGER PRIMARY KEY AUTOINCREMENT, 主治医名 TEXT COLLATE ja CHECK(length(主治医名) <= 50));
CREATE TABLE 病室番号 (病室ID INTEGER PRIMARY KEY AUTOINCREMENT, 病室番号 TEXT COLLATE ja CHECK(length(病室番号) <= 10));
CREATE TABLE 患者情報 (カルテID INTEGER PRIMARY KEY, 氏名 TEXT COLLATE ja, かな氏名 TEXT COLLATE ja,
  生年月日 TEXT COLLATE ja, 性別 INTEGER, 郵便番号 TEXT COLLATE ja, 住所 TEXT COLLATE ja, 電話番号 TEXT COLLATE ja,
  備考 TEXT COLLATE ja, "32条申請" INTEGER NOT NULL DEFAULT 0, 介護度 INTEGER DEFAULT 1,
  生活保護 TEXT COLLATE ja CHECK(length(生活保護) <= 100));
CREATE TABLE 入退院情報 (入退院ID INTEGER PRIMARY KEY AUTOINCREMENT, カルテID INTEGER, 入院日 TEXT COLLATE ja,
  退院日 TEXT COLLATE ja, 入院形態 INTEGER, 病室番号 INTEGER, ベッド番号 INTEGER, 主治医① INTEGER, 主治医② INTEGER,
  一時診断名 TEXT COLLATE ja, 現病歴 TEXT COLLATE ja, 外入の別 INTEGER NOT NULL DEFAULT 0,
  時間外頻度 INTEGER DEFAULT 1, リエゾン INTEGER NOT NULL DEFAULT 0, 緩和チェック INTEGER NOT NULL DEFAULT 0);
CREATE INDEX 入退院情報_カルテID ON 入退院情報 (カルテID);
CREATE TABLE 検査情報 (入退院ID INTEGER, "検査(CT)0" TEXT COLLATE ja, "検査(MRI)0" TEXT COLLATE ja);
CREATE INDEX 検査情報_入退院ID ON 検査情報 (入退院ID);
INSERT INTO 性別 (性別, 略称) VALUES ('-', '-'), ('男性', '男'), ('女性', '女');
)"_s);
    // The sequence of std::mt19937 is fixed by the standard, and braced lists evaluate left to
    // right. Adding, removing or moving a draw changes every value after it.
    std::mt19937 rnd(20240731);
    const auto pick = [&](const QStringList& from, int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += from[static_cast<int>(rnd() % static_cast<unsigned>(from.size()))];
        return s;
    };
    // One transaction around all the inserts; otherwise SQLite would commit each row by itself,
    // which is far slower.
    db::Transaction tx(c);
    for (int i = 1; i <= 30; ++i)
        c.execute(u"INSERT INTO 主治医 (主治医名) VALUES (?)"_s, {pick(kKanji, 2) + u" 医師"_s});
    for (int i = 1; i <= 60; ++i)
        c.execute(u"INSERT INTO 病室番号 (病室番号) VALUES (?)"_s, {QString::number(100 + i)});

    db::Statement patient = c.prepare(
        u"INSERT INTO 患者情報 (カルテID, 氏名, かな氏名, 生年月日, 性別, 郵便番号, 住所, 電話番号, 備考) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    const QDate born(1930, 1, 1);
    // Sex is 2 or 3, the script's second and third rows, never the '-' row. Birth dates end at
    // 1930-01-01 plus 24999 days, 12 June 1998, before the earliest admission.
    for (int id = 1; id <= patients; ++id) {
        patient.bindAll({id, pick(kKanji, 4), pick(kSyllables, 3 + static_cast<int>(rnd() % 4)),
                         born.addDays(static_cast<qint64>(rnd() % 25000)), 2 + static_cast<int>(rnd() % 2),
                         u"060-0001"_s, u"札幌市中央区北1条西%1丁目"_s.arg(rnd() % 30), u"011-000-0000"_s,
                         rnd() % 3 == 0 ? QVariant(pick(kKanji, 20)) : QVariant()});
        patient.next();
        patient.reset();
    }
    db::Statement episode = c.prepare(
        u"INSERT INTO 入退院情報 (カルテID, 入院日, 退院日, 入院形態, 病室番号, ベッド番号, 主治医①, 主治医②, 一時診断名, 現病歴, 外入の別) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    db::Statement exam = c.prepare(u"INSERT INTO 検査情報 (入退院ID, \"検査(CT)0\") VALUES (?, ?)"_s);
    const QDate first(2000, 1, 1);
    for (int i = 0; i < episodes; ++i) {
        const QDate in = first.addDays(static_cast<qint64>(rnd() % 9000));
        // The ranges match the masters: rooms 1 to 60, doctors 1 to 30. About a fifth of the
        // episodes have no discharge date, and about half no second doctor.
        episode.bindAll({1 + static_cast<int>(rnd() % static_cast<unsigned>(patients)), in,
                         rnd() % 5 == 0 ? QVariant() : QVariant(in.addDays(static_cast<qint64>(rnd() % 200))),
                         1 + static_cast<int>(rnd() % 5), 1 + static_cast<int>(rnd() % 60), 1 + static_cast<int>(rnd() % 8),
                         1 + static_cast<int>(rnd() % 30), rnd() % 2 == 0 ? QVariant() : QVariant(1 + static_cast<int>(rnd() % 30)),
                         pick(kKanji, 5), pick(kKanji, 40), rnd() % 3 == 0 ? -1 : 0});
        episode.next();
        episode.reset();
        // Read the id before exam.next(): that insert would replace the episode's row id with its
        // own.
        exam.bindAll({c.lastInsertRowId(), rnd() % 2 == 0 ? QVariant() : QVariant(pick(kKanji, 30))});
        exam.next();
        exam.reset();
    }
    tx.commit();
}

} // namespace bench
