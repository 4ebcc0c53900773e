#pragma once
// Delimited text files for spreadsheets, written the way the Jet text driver writes them by
// default: CP932 (Windows-31J), CRLF line ends, a header line of the column names, texts in
// double quotes with inner quotes doubled, numbers bare, Yes/No as True/False, dates as
// "yyyy/mm/dd h:nn:ss"; and the file's section of schema.ini in the same folder.
//
// The file and its schema.ini are both written as work files in their folder (platform/data/
// fileuse.h) and renamed into place only once both are complete, so an export that fails at any
// step leaves the previous file and schema.ini as they were; what an export killed midway left is
// removed by the next export into the folder.

#include "platform/data/connection.h"
#include "platform/data/fileuse.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace db {

// CP932 of a text, after mapping the characters Linux input methods produce onto their CP932
// neighbours (〜 − ‖ ¢ £ ¬ —); anything still unmappable becomes "〓".
QByteArray toCp932(const QString& text);
QString fromCp932(const QByteArray& bytes);

// How a column's values are written, and its type in schema.ini.
enum class TextField {
    Auto,     // an expression: each value by its kind (integers and reals bare, texts quoted)
    Text,     // Char Width <width> (LongChar past 255)
    Memo,     // LongChar
    Number,   // Long
    Real,     // Double
    YesNo,    // Bit: True / False
    DateTime, // DateTime: "2007/01/31 0:00:00"
};

struct TextColumn {
    QString name;
    TextField kind = TextField::Auto;
    int width = 255; // Text only
};

// How the rows are read. WholeFirst: every row read (packed) before anything is written, and the
// statement reset, so a shared database file is held for the read alone, never while a slow disk
// or the conversion takes its time; memory grows with the rows. Streaming: each row written as it
// is read, in memory that does not grow with the rows; for a file no one else waits for (a private
// copy of the database).
enum class RowReading { WholeFirst, Streaming };

// Steps `statement` to its end and writes a header of `columns` (one per result column, in
// order) and one line per row to `filePath`, replacing the file; then replaces the schema.ini
// beside it with the section describing that file. Returns the number of rows written.
// File errors raise db::Error kCannotOpenFile or kPermissionDenied (kDiskFull on a full disk); the
// statement's errors pass through. Either way the old file and schema.ini are untouched and no
// temporary file is left.
long long writeDelimitedText(Statement& statement, const QList<TextColumn>& columns, const QString& filePath,
                             RowReading reading = RowReading::WholeFirst);

// The schema.ini section of a file as written above ("[name]" and its lines, CRLF-ended). The
// writer first settles each Auto column by the values it wrote: Long when they were all integers,
// Double when a real was among them, else (texts, or nothing but empties) Char Width 255.
QString schemaIniSection(const QString& fileName, const QList<TextColumn>& columns);

} // namespace db
