#include "platform/ime/reading.h"

#include <QByteArray>
#include <QStringList>

#include <mecab.h>

#include <memory>

namespace ime {

namespace {

struct TaggerDeleter {
    void operator()(mecab_t* m) const { mecab_destroy(m); }
};

// One analyser for the program, made at its first use (the dictionary is mapped, not read). Only
// a dictionary in UTF-8 is used: the text is handed over in UTF-8.
mecab_t* tagger() {
    static const std::unique_ptr<mecab_t, TaggerDeleter> m = [] {
        std::unique_ptr<mecab_t, TaggerDeleter> t(mecab_new2(""));
        if (!t)
            return t;
        const mecab_dictionary_info_t* info = mecab_dictionary_info(t.get());
        const QByteArray charset = info != nullptr ? QByteArray(info->charset).toLower() : QByteArray();
        if (charset != "utf-8" && charset != "utf8")
            t.reset();
        return t;
    }();
    return m.get();
}

// The reading field of the dictionary's feature text (the eighth: part of speech and its four
// details, conjugation type and form, base form, reading, pronunciation).
constexpr int kReadingField = 7;

} // namespace

bool isKana(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!((c >= 0x3041 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F)))
            return false;
    }
    return true;
}

QString textReading(const QString& text) {
    mecab_t* m = tagger();
    if (m == nullptr || text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    QString reading;
    for (const mecab_node_t* n = mecab_sparse_tonode2(m, utf8.constData(), static_cast<size_t>(utf8.size()));
         n != nullptr; n = n->next) {
        if (n->stat == MECAB_BOS_NODE || n->stat == MECAB_EOS_NODE)
            continue;
        const QString surface = QString::fromUtf8(n->surface, n->length);
        const QStringList features = QString::fromUtf8(n->feature).split(u',');
        const QString field = features.size() > kReadingField ? features.at(kReadingField) : QString();
        if (isKana(field))
            reading += field;
        else if (isKana(surface)) // kana the dictionary does not know read as they are written
            reading += surface;
        else
            return {};
    }
    return reading;
}

} // namespace ime
