#pragma once
// What a report draws, recorded page by page (band, position, text), and rows given as a table.

#include "platform/print/reportpaint.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace print_tests {

struct Drawn {
    int page = 0;
    print::PlacedItem item;
    QString text;
};

class RecordingCanvas : public print::Canvas {
public:
    void beginPage(int number) override {
        page_ = number;
        ++pages;
    }
    void draw(const print::PlacedItem& item, const QString& text) override {
        drawn.append({page_, item, text});
    }

    int pages = 0;
    QList<Drawn> drawn;

    // The texts drawn in a band (all pages when page is 0), in drawing order.
    QStringList texts(const QString& band, int page = 0) const {
        QStringList out;
        for (const Drawn& d : drawn)
            if (d.item.band == band && (page == 0 || d.page == page) && !d.text.isEmpty())
                out.append(d.text);
        return out;
    }
    // The items of a kind drawn in a band on a page.
    QList<Drawn> items(const QString& band, int page, print::ControlKind kind) const {
        QList<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.item.band == band && d.page == page && d.item.kind == kind)
                out.append(d);
        return out;
    }

private:
    int page_ = 0;
};

inline RecordingCanvas record(const print::LaidOutReport& report) {
    RecordingCanvas canvas;
    print::paintReport(report, canvas);
    return canvas;
}

class TableRows : public print::Rows {
public:
    TableRows(QStringList columns, QList<QVariantList> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}
    int count() const override { return static_cast<int>(rows_.size()); }
    int column(const QString& name) const override { return static_cast<int>(columns_.indexOf(name)); }
    QVariant value(int row, int column) const override { return rows_[row][column]; }

private:
    QStringList columns_;
    QList<QVariantList> rows_;
};

} // namespace print_tests
