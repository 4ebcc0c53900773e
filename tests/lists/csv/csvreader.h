#pragma once
// A reader of delimited text as a spreadsheet reads it, for checking what the exports write:
// CP932 bytes, fields split at commas outside quotes, a doubled quote inside quotes is one quote,
// records end at CRLF outside quotes. Whether a field was quoted is kept.

#include "platform/data/textexport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace csvtest {

struct Field {
    QString text;
    bool quoted = false;
};
using Record = QList<Field>;

inline QList<Record> parse(const QByteArray& cp932) {
    const QString s = db::fromCp932(cp932);
    QList<Record> records;
    Record record;
    Field field;
    qsizetype i = 0;
    auto endField = [&] {
        record.append(field);
        field = {};
    };
    while (i < s.size()) {
        if (s[i] == u'"' && field.text.isEmpty() && !field.quoted) {
            field.quoted = true;
            ++i;
            for (;;) {
                if (i >= s.size())
                    throw std::runtime_error("unterminated quoted field");
                if (s[i] == u'"') {
                    if (i + 1 < s.size() && s[i + 1] == u'"') {
                        field.text += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.text += s[i++];
            }
            if (i < s.size() && s[i] != u',' && s[i] != u'\r')
                throw std::runtime_error("text after a closing quote");
        } else if (s[i] == u',') {
            endField();
            ++i;
        } else if (s[i] == u'\r') {
            if (i + 1 >= s.size() || s[i + 1] != u'\n')
                throw std::runtime_error("a line that does not end in CRLF");
            endField();
            records.append(record);
            record = {};
            i += 2;
        } else if (s[i] == u'\n') {
            throw std::runtime_error("a bare LF outside quotes");
        } else {
            field.text += s[i++];
        }
    }
    if (!record.isEmpty() || !field.text.isEmpty() || field.quoted)
        throw std::runtime_error("the last line does not end in CRLF");
    return records;
}

inline QStringList texts(const Record& r) {
    QStringList out;
    for (const Field& f : r)
        out << f.text;
    return out;
}

// The field under `name` of a data record, by the header record.
inline Field field(const QList<Record>& file, int row, const QString& name) {
    const QStringList header = texts(file.at(0));
    const qsizetype at = header.indexOf(name);
    if (at < 0)
        throw std::runtime_error("no column " + name.toStdString());
    return file.at(row + 1).at(at);
}

} // namespace csvtest
