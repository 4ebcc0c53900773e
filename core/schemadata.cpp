// The tables, columns, indexes, defaults and rows of each schema version. Names are exactly the
// stored ones: full-width letters and symbols where they stand, half-width parentheses.

#include "core/schemadata.h"

namespace schema {

namespace {

// clang-format off

// ---- 1.000: the base database -----------------------------------------------------------------

constexpr const char16_t* kBaseTables[] = {
    u"患者情報", u"入退院情報", u"検査情報", u"32条診断書", u"病院名", u"診断名(ICD10)", u"主治医", u"病室番号",
    u"ベッド番号", u"入院形態", u"介護度", u"障害者等級", u"扱別", u"転帰", u"性別",
};

// The order within one table counts: CREATE TABLE lists the columns this way, and create() takes a
// table's first column as the ID of its seed rows. The order of the tables among themselves does
// not, since columns() picks by table name. The last value is a length that only Text turns into a
// check. A Key column is not numbered by the database, so whoever inserts a row of 患者情報 or 32条診断書
// must supply カルテID. In 検査情報 入退院ID is a plain Long, so the schema itself allows several rows, or
// none, for one episode.
constexpr Column kBaseColumns[] = {
    {u"患者情報", u"カルテID", Type::Key, 0},
    {u"患者情報", u"氏名", Type::Text, kLineLength},
    {u"患者情報", u"かな氏名", Type::Text, kLineLength},
    {u"患者情報", u"生年月日", Type::Date, 0},
    {u"患者情報", u"性別", Type::Long, 0},
    {u"患者情報", u"郵便番号", Type::Text, kLineLength},
    {u"患者情報", u"住所", Type::Text, kLineLength},
    {u"患者情報", u"電話番号", Type::Text, kLineLength},
    {u"患者情報", u"キーパーソン", Type::Text, kLineLength},
    {u"患者情報", u"家族歴・家族構成・遺伝負因", Type::Text, kNoteLength},
    {u"患者情報", u"生育歴・学歴・職歴", Type::Text, kNoteLength},
    {u"患者情報", u"性格・気質", Type::Text, kNoteLength},
    {u"患者情報", u"既往歴", Type::Text, kNoteLength},
    {u"患者情報", u"入院回数", Type::Text, kLineLength},
    {u"患者情報", u"保険", Type::Text, kNoteLength},
    {u"患者情報", u"特定疾患内容", Type::Text, kNoteLength},
    {u"患者情報", u"備考", Type::Text, kNoteLength},
    {u"患者情報", u"32条申請", Type::YesNo, 0},
    {u"患者情報", u"介護保険申請", Type::YesNo, 0},
    {u"患者情報", u"障害者手帳申請", Type::YesNo, 0},
    {u"患者情報", u"特定疾患申請", Type::YesNo, 0},
    {u"患者情報", u"診断名①", Type::Long, 0},
    {u"患者情報", u"診断名②", Type::Long, 0},
    {u"患者情報", u"診断名③", Type::Long, 0},
    {u"患者情報", u"介護度", Type::Long, 0},
    {u"患者情報", u"障害者等級", Type::Long, 0},
    {u"入退院情報", u"入退院ID", Type::AutoNumber, 0},
    {u"入退院情報", u"カルテID", Type::Long, 0},
    {u"入退院情報", u"入院日", Type::Date, 0},
    {u"入退院情報", u"退院日", Type::Date, 0},
    {u"入退院情報", u"入院形態", Type::Long, 0},
    {u"入退院情報", u"病室番号", Type::Long, 0},
    {u"入退院情報", u"ベッド番号", Type::Long, 0},
    {u"入退院情報", u"主治医①", Type::Long, 0},
    {u"入退院情報", u"主治医②", Type::Long, 0},
    {u"入退院情報", u"一時診断名", Type::Text, kLineLength},
    {u"入退院情報", u"現病歴", Type::Text, kNoteLength},
    {u"入退院情報", u"入院後経過", Type::Text, kNoteLength},
    {u"入退院情報", u"転帰", Type::Long, 0},
    {u"入退院情報", u"扱別", Type::Long, 0},
    {u"入退院情報", u"主訴・症状", Type::Text, kNoteLength},
    {u"入退院情報", u"入院計画病名", Type::Text, kLineLength},
    {u"入退院情報", u"入院計画", Type::Text, kNoteLength},
    {u"入退院情報", u"検査内容", Type::Text, kNoteLength},
    {u"入退院情報", u"推定入院期間", Type::Text, kLineLength},
    {u"入退院情報", u"入院中の診断書発行", Type::Text, kNoteLength},
    {u"入退院情報", u"入院中の自殺企図", Type::YesNo, 0},
    {u"入退院情報", u"入院中の保護室使用", Type::YesNo, 0},
    {u"入退院情報", u"入院中のＥＳＴ", Type::YesNo, 0},
    {u"入退院情報", u"退院計画", Type::Text, kNoteLength},
    {u"入退院情報", u"退院時処方", Type::Text, kNoteLength},
    {u"入退院情報", u"退院後留意点", Type::Text, kNoteLength},
    {u"入退院情報", u"退院後サービス", Type::Text, kNoteLength},
    {u"検査情報", u"入退院ID", Type::Long, 0},
    {u"検査情報", u"検査(血液・生化・尿他)", Type::Text, kNoteLength},
    {u"検査情報", u"検査(脳波)", Type::Text, kNoteLength},
    {u"検査情報", u"検査(レントゲン)", Type::Text, kNoteLength},
    {u"検査情報", u"検査(ＣＴ)", Type::Text, kNoteLength},
    {u"検査情報", u"検査(ＭＲＩ)", Type::Text, kNoteLength},
    {u"検査情報", u"検査(ＳＰＥＣＴ)", Type::Text, kNoteLength},
    {u"検査情報", u"検査(画像その他)", Type::Text, kNoteLength},
    {u"検査情報", u"検査(心理検査)", Type::Text, kNoteLength},
    {u"検査情報", u"検査(その他)", Type::Text, kNoteLength},
    {u"32条診断書", u"カルテID", Type::Key, 0},
    {u"32条診断書", u"推定発病時期", Type::Text, kLineLength},
    {u"32条診断書", u"○抑うつ状態", Type::YesNo, 0},
    {u"32条診断書", u"思考運動抑制", Type::YesNo, 0},
    {u"32条診断書", u"刺激性興奮", Type::YesNo, 0},
    {u"32条診断書", u"憂うつ気分", Type::YesNo, 0},
    {u"32条診断書", u"その他(抑うつ状態)チェック", Type::YesNo, 0},
    {u"32条診断書", u"○そう状態", Type::YesNo, 0},
    {u"32条診断書", u"行為心迫", Type::YesNo, 0},
    {u"32条診断書", u"多弁", Type::YesNo, 0},
    {u"32条診断書", u"感情高揚刺激性", Type::YesNo, 0},
    {u"32条診断書", u"その他(そう状態)チェック", Type::YesNo, 0},
    {u"32条診断書", u"○幻覚妄想状態", Type::YesNo, 0},
    {u"32条診断書", u"幻覚", Type::YesNo, 0},
    {u"32条診断書", u"妄想", Type::YesNo, 0},
    {u"32条診断書", u"その他(幻覚妄想状態)チェック", Type::YesNo, 0},
    {u"32条診断書", u"○精神運動興奮", Type::YesNo, 0},
    {u"32条診断書", u"興奮", Type::YesNo, 0},
    {u"32条診断書", u"昏迷", Type::YesNo, 0},
    {u"32条診断書", u"拒絶", Type::YesNo, 0},
    {u"32条診断書", u"その他(精神運動興奮)チェック", Type::YesNo, 0},
    {u"32条診断書", u"○残遺症状", Type::YesNo, 0},
    {u"32条診断書", u"自閉", Type::YesNo, 0},
    {u"32条診断書", u"感情鈍麻", Type::YesNo, 0},
    {u"32条診断書", u"意欲の減退", Type::YesNo, 0},
    {u"32条診断書", u"その他(残遺症状)チェック", Type::YesNo, 0},
    {u"32条診断書", u"○知能障害", Type::YesNo, 0},
    {u"32条診断書", u"精神遅滞", Type::YesNo, 0},
    {u"32条診断書", u"軽度", Type::YesNo, 0},
    {u"32条診断書", u"中度", Type::YesNo, 0},
    {u"32条診断書", u"重度", Type::YesNo, 0},
    {u"32条診断書", u"痴呆", Type::YesNo, 0},
    {u"32条診断書", u"○乱用依存", Type::YesNo, 0},
    {u"32条診断書", u"その他(抑うつ状態)", Type::Text, 100},
    {u"32条診断書", u"その他(そう状態)", Type::Text, 100},
    {u"32条診断書", u"その他(幻覚妄想状態)", Type::Text, 100},
    {u"32条診断書", u"その他(精神運動興奮)", Type::Text, 100},
    {u"32条診断書", u"その他(意識障害)", Type::Text, 100},
    {u"32条診断書", u"その他(残遺症状)", Type::Text, 100},
    {u"32条診断書", u"その他", Type::Text, 100},
    {u"32条診断書", u"身体所見", Type::Text, kNoteLength},
    {u"32条診断書", u"臨床検査", Type::Text, kNoteLength},
    {u"32条診断書", u"医師氏名", Type::Text, 100},
    {u"病院名", u"病院名", Type::Text, 100},
    {u"病院名", u"診療担当科名", Type::Text, kLineLength},
    {u"病院名", u"郵便番号", Type::Text, kLineLength},
    {u"病院名", u"所在地", Type::Text, kLineLength},
    {u"病院名", u"電話番号", Type::Text, kLineLength},
    {u"診断名(ICD10)", u"診断ID", Type::AutoNumber, 0},
    {u"診断名(ICD10)", u"診断名", Type::Text, kLineLength},
    {u"主治医", u"主治医ID", Type::AutoNumber, 0},
    {u"主治医", u"主治医", Type::Text, kLineLength},
    {u"病室番号", u"病室ID", Type::AutoNumber, 0},
    {u"病室番号", u"病室番号", Type::Text, kLineLength},
    {u"ベッド番号", u"ベッドID", Type::AutoNumber, 0},
    {u"ベッド番号", u"ベッド番号", Type::Text, kLineLength},
    {u"入院形態", u"入院形態ID", Type::AutoNumber, 0},
    {u"入院形態", u"入院形態", Type::Text, kLineLength},
    {u"入院形態", u"略称", Type::Text, kLineLength},
    {u"介護度", u"介護度ID", Type::AutoNumber, 0},
    {u"介護度", u"介護度", Type::Text, kLineLength},
    {u"障害者等級", u"障害者等級ID", Type::AutoNumber, 0},
    {u"障害者等級", u"障害者等級", Type::Text, kLineLength},
    {u"扱別", u"扱別ID", Type::AutoNumber, 0},
    {u"扱別", u"扱別", Type::Text, kLineLength},
    {u"転帰", u"転帰ID", Type::AutoNumber, 0},
    {u"転帰", u"転帰", Type::Text, kLineLength},
    {u"性別", u"性別ID", Type::AutoNumber, 0},
    {u"性別", u"性別", Type::Text, kLineLength},
    {u"性別", u"略称", Type::Text, kLineLength},
};

// 診断名 (dropped at 2.086), and the keys by which every list, export and editor joins or looks up
// the episodes and their examination rows: without them each join scans the other table in full.
constexpr Index kBaseIndexes[] = {
    {u"診断名", u"診断名(ICD10)", u"診断名"},
    {u"入退院情報_カルテID", u"入退院情報", u"カルテID"},
    {u"検査情報_入退院ID", u"検査情報", u"入退院ID"},
};

// Row 1 of each master means "not set". The care levels and disability grades are fixed lists
// the program relies on (IDs 1 to 7 and 1 to 4); further rows of the other masters are the
// hospital's own data.
constexpr SeedValue kBaseSeeds[] = {
    {u"診断名(ICD10)", 1, u"診断名", u"-"},
    {u"主治医", 1, u"主治医", u"-"},
    {u"病室番号", 1, u"病室番号", u"-"},
    {u"ベッド番号", 1, u"ベッド番号", u"-"},
    {u"入院形態", 1, u"入院形態", u"-"},
    {u"入院形態", 1, u"略称", u"-"},
    {u"介護度", 1, u"介護度", u"-"},
    {u"介護度", 2, u"介護度", u"要支援"},
    {u"介護度", 3, u"介護度", u"要介護1"},
    {u"介護度", 4, u"介護度", u"要介護2"},
    {u"介護度", 5, u"介護度", u"要介護3"},
    {u"介護度", 6, u"介護度", u"要介護4"},
    {u"介護度", 7, u"介護度", u"要介護5"},
    {u"障害者等級", 1, u"障害者等級", u"-"},
    {u"障害者等級", 2, u"障害者等級", u"1級"},
    {u"障害者等級", 3, u"障害者等級", u"2級"},
    {u"障害者等級", 4, u"障害者等級", u"3級"},
    {u"扱別", 1, u"扱別", u"-"},
    {u"転帰", 1, u"転帰", u"-"},
    {u"性別", 1, u"性別", u"-"},
    {u"性別", 1, u"略称", u"-"},
    {u"病院名", 0, u"病院名", u""},
    {u"病院名", 0, u"診療担当科名", u""},
    {u"病院名", 0, u"郵便番号", u""},
    {u"病院名", 0, u"所在地", u""},
    {u"病院名", 0, u"電話番号", u""},
};

// ---- 2.086: the diagnosis code, the outpatient-care certificate items --------------------------

constexpr Column kColumns2086[] = {
    {u"診断名(ICD10)", u"ICDコード", Type::Text, 20},
    {u"32条診断書", u"○情動行動", Type::YesNo, 0},
    {u"32条診断書", u"爆発性", Type::YesNo, 0},
    {u"32条診断書", u"暴力衝動行為", Type::YesNo, 0},
    {u"32条診断書", u"多動", Type::YesNo, 0},
    {u"32条診断書", u"食行動異常", Type::YesNo, 0},
    {u"32条診断書", u"その他(情動行動)チェック", Type::YesNo, 0},
    {u"32条診断書", u"○不安不隠", Type::YesNo, 0},
    {u"32条診断書", u"不安恐怖", Type::YesNo, 0},
    {u"32条診断書", u"強迫体験", Type::YesNo, 0},
    {u"32条診断書", u"その他(不安不隠)チェック", Type::YesNo, 0},
    {u"32条診断書", u"○痙攣意識障害", Type::YesNo, 0},
    {u"32条診断書", u"痙攣", Type::YesNo, 0},
    {u"32条診断書", u"意識障害", Type::YesNo, 0},
    {u"32条診断書", u"その他(痙攣意識障害)チェック", Type::YesNo, 0},
    {u"32条診断書", u"アルコール", Type::YesNo, 0},
    {u"32条診断書", u"覚せい剤", Type::YesNo, 0},
    {u"32条診断書", u"有機溶剤", Type::YesNo, 0},
    {u"32条診断書", u"その他(乱用依存)チェック", Type::YesNo, 0},
    {u"32条診断書", u"病状の持続", Type::YesNo, 0},
    {u"32条診断書", u"自ら希望", Type::YesNo, 0},
    {u"32条診断書", u"病状その他", Type::YesNo, 0},
    {u"32条診断書", u"訪問看護指示", Type::YesNo, 0},
    {u"32条診断書", u"継続治療が必要", Type::YesNo, 0},
    {u"32条診断書", u"治療方針その他", Type::YesNo, 0},
    {u"32条診断書", u"主精神障害", Type::Long, 0},
    {u"32条診断書", u"従精神障害", Type::Long, 0},
    {u"32条診断書", u"身体合併症", Type::Text, 50},
    {u"32条診断書", u"その他(情動行動)", Type::Text, 50},
    {u"32条診断書", u"その他(不安不隠)", Type::Text, 50},
    {u"32条診断書", u"その他(痙攣意識障害)", Type::Text, 50},
    {u"32条診断書", u"その他(乱用依存)", Type::Text, 50},
    {u"32条診断書", u"投薬内容", Type::Memo, 255},
    {u"32条診断書", u"精神療法", Type::Memo, 255},
    {u"32条診断書", u"治療方針", Type::Memo, 255},
    {u"32条診断書", u"福祉サービス", Type::Memo, 255},
    {u"32条診断書", u"備考0", Type::Memo, 255},
    {u"32条診断書", u"状態の程度0", Type::Memo, 255},
    {u"32条診断書", u"病歴および経過など0", Type::Memo, 255},
};

// This names an index, not the column or the table that share the word: the column 診断名 of
// 診断名(ICD10) stays. indexes() compares the name with those created by earlier steps, so it must be
// spelled exactly as in kBaseIndexes; a name that matches nothing is passed over without an error.
// A database built directly at 2.086 or later does not create the index at all, because it leaves
// the list before any SQL is run.
constexpr const char16_t* kDropped2086[] = {u"診断名"};

// Both columns are Long, the type for which columnSql() appends the default: the first becomes
// "主精神障害" INTEGER DEFAULT 1. Without an entry here an insert that leaves the column out would
// store null instead of 1. The same entry for a YesNo, Key or AutoNumber column would have no
// effect, since columnSql() returns for those before it looks at the default.
constexpr Default kDefaults2086[] = {
    {u"32条診断書", u"主精神障害", 1},
    {u"32条診断書", u"従精神障害", 1},
};

// The table and ID are those of a base seed, so seedRows() merges the two: at 2.086 one INSERT
// writes ID 1, 診断名 "-" and ICDコード "-". At 1.000 the same row goes in without the code, whose
// column does not exist yet. A seed may therefore not stand in a step earlier than the one that
// adds its column. A different ID here would make a second row and leave the code of row 1 null.
constexpr SeedValue kSeeds2086[] = {
    {u"診断名(ICD10)", 1, u"ICDコード", u"-"},
};

// ---- 2.112: the version table, the out-of-hours master, the handbook certificate items ---------

constexpr const char16_t* kTables2112[] = {u"バージョン", u"時間外頻度"};

// Each of the two new tables begins with its AutoNumber column, as create() needs for rows with a
// fixed ID. The same name can stand for different things: 時間外頻度 is a table, the Text column of
// that table and a Long column of 入退院情報, so findColumn() needs the table to give the right type.
// The YesNo columns hold 0 until something is ticked, also in rows that existed before the column.
// The 500 of 個別注意事項 is not enforced, because Memo gets no check, while the 50 of 初診日 is.
constexpr Column kColumns2112[] = {
    {u"バージョン", u"バージョンID", Type::AutoNumber, 0},
    {u"バージョン", u"バージョン", Type::Text, 20},
    {u"時間外頻度", u"時間外頻度ID", Type::AutoNumber, 0},
    {u"時間外頻度", u"時間外頻度", Type::Text, 20},
    {u"入退院情報", u"外入の別", Type::YesNo, 0},
    {u"入退院情報", u"時間外頻度", Type::Long, 0},
    {u"入退院情報", u"個別注意事項", Type::Memo, 500},
    {u"32条診断書", u"生活環境入院", Type::YesNo, 0},
    {u"32条診断書", u"生活環境入所", Type::YesNo, 0},
    {u"32条診断書", u"生活環境在宅", Type::YesNo, 0},
    {u"32条診断書", u"生活環境その他", Type::YesNo, 0},
    {u"32条診断書", u"食事できる", Type::YesNo, 0},
    {u"32条診断書", u"食事できる援助", Type::YesNo, 0},
    {u"32条診断書", u"食事援助", Type::YesNo, 0},
    {u"32条診断書", u"食事できない", Type::YesNo, 0},
    {u"32条診断書", u"清潔できる", Type::YesNo, 0},
    {u"32条診断書", u"清潔できる援助", Type::YesNo, 0},
    {u"32条診断書", u"清潔援助", Type::YesNo, 0},
    {u"32条診断書", u"清潔できない", Type::YesNo, 0},
    {u"32条診断書", u"金銭できる", Type::YesNo, 0},
    {u"32条診断書", u"金銭おおむね", Type::YesNo, 0},
    {u"32条診断書", u"金銭援助", Type::YesNo, 0},
    {u"32条診断書", u"金銭できない", Type::YesNo, 0},
    {u"32条診断書", u"通院できる", Type::YesNo, 0},
    {u"32条診断書", u"通院おおむね", Type::YesNo, 0},
    {u"32条診断書", u"通院援助", Type::YesNo, 0},
    {u"32条診断書", u"通院できない", Type::YesNo, 0},
    {u"32条診断書", u"通院要不要", Type::YesNo, 0},
    {u"32条診断書", u"対人できる", Type::YesNo, 0},
    {u"32条診断書", u"対人おおむね", Type::YesNo, 0},
    {u"32条診断書", u"対人援助", Type::YesNo, 0},
    {u"32条診断書", u"対人できない", Type::YesNo, 0},
    {u"32条診断書", u"安全できる", Type::YesNo, 0},
    {u"32条診断書", u"安全おおむね", Type::YesNo, 0},
    {u"32条診断書", u"安全援助", Type::YesNo, 0},
    {u"32条診断書", u"安全できない", Type::YesNo, 0},
    {u"32条診断書", u"社会できる", Type::YesNo, 0},
    {u"32条診断書", u"社会おおむね", Type::YesNo, 0},
    {u"32条診断書", u"社会援助", Type::YesNo, 0},
    {u"32条診断書", u"社会できない", Type::YesNo, 0},
    {u"32条診断書", u"参加できる", Type::YesNo, 0},
    {u"32条診断書", u"参加おおむね", Type::YesNo, 0},
    {u"32条診断書", u"参加援助", Type::YesNo, 0},
    {u"32条診断書", u"参加できない", Type::YesNo, 0},
    {u"32条診断書", u"程度1", Type::YesNo, 0},
    {u"32条診断書", u"程度2", Type::YesNo, 0},
    {u"32条診断書", u"程度3", Type::YesNo, 0},
    {u"32条診断書", u"程度4", Type::YesNo, 0},
    {u"32条診断書", u"程度5", Type::YesNo, 0},
    {u"32条診断書", u"指定医", Type::YesNo, 0},
    {u"32条診断書", u"従事する医師", Type::YesNo, 0},
    {u"32条診断書", u"他の医師", Type::YesNo, 0},
    {u"32条診断書", u"初診日", Type::Text, 50},
    {u"32条診断書", u"生活環境入所名", Type::Text, 50},
    {u"32条診断書", u"生活環境その他名", Type::Text, 50},
};

// The number is the ID of the row "-" in the seeds below, so an episode written without this
// column counts as not set. No foreign key is declared anywhere in the generated SQL: the link
// between the default and the master row rests on these two tables of data agreeing. Change the ID
// in one and the other has to follow.
constexpr Default kDefaults2112[] = {
    {u"入退院情報", u"時間外頻度", 1},
};

// The IDs are written into the INSERT, so the numbers stored in 入退院情報.時間外頻度 keep their meaning
// whatever order the rows go in. After these ten, AUTOINCREMENT gives the next added row ID 11.
// The texts have to fit the column's limit of 20 characters, as the check applies to seeds too,
// and one that is too long would make create() fail. The other new table, バージョン, has no seeds
// here: create() writes its row itself, because the text depends on the version asked for.
constexpr SeedValue kSeeds2112[] = {
    {u"時間外頻度", 1, u"時間外頻度", u"-"},
    {u"時間外頻度", 2, u"時間外頻度", u"ない"},
    {u"時間外頻度", 3, u"時間外頻度", u"ほとんどない"},
    {u"時間外頻度", 4, u"時間外頻度", u"数年に数回"},
    {u"時間外頻度", 5, u"時間外頻度", u"年に数回"},
    {u"時間外頻度", 6, u"時間外頻度", u"半年に数回"},
    {u"時間外頻度", 7, u"時間外頻度", u"月に数回"},
    {u"時間外頻度", 8, u"時間外頻度", u"週に数回"},
    {u"時間外頻度", 9, u"時間外頻度", u"毎日"},
    {u"時間外頻度", 10, u"時間外頻度", u"土日祝日"},
};

// ---- 3.429: the department master, the liaison record, the patient's applications --------------

constexpr const char16_t* kTables3429[] = {u"診療科"};

// 診療科 is again both the Text column of its own master and a Long in 入退院情報. 表示順 is Text although
// its seeds are digits, so a plain ORDER BY compares characters and puts "10" before "2". 初診日 is a
// Date here but a Text of 50 characters in 32条診断書, so the type has to be looked up with the table.
// Date columns become plain TEXT, and the database does not check their form. The Long columns 診療科
// and 障害年金等級 get their defaults from the list below.
constexpr Column kColumns3429[] = {
    {u"診療科", u"診療科ID", Type::AutoNumber, 0},
    {u"診療科", u"診療科", Type::Text, 20},
    {u"診療科", u"表示順", Type::Text, 20},
    {u"入退院情報", u"リエゾン", Type::YesNo, 0},
    {u"入退院情報", u"診療科", Type::Long, 0},
    {u"入退院情報", u"初診日", Type::Date, 0},
    {u"入退院情報", u"終診日", Type::Date, 0},
    {u"入退院情報", u"事前説明", Type::YesNo, 0},
    {u"入退院情報", u"患者同意", Type::YesNo, 0},
    {u"入退院情報", u"家族同意", Type::YesNo, 0},
    {u"入退院情報", u"事前説明対象", Type::Text, 100},
    {u"入退院情報", u"事前説明内容", Type::Text, 100},
    {u"入退院情報", u"依頼科", Type::Text, 100},
    {u"入退院情報", u"依頼医師", Type::Text, 100},
    {u"入退院情報", u"依頼主体", Type::Text, 100},
    {u"入退院情報", u"依頼理由", Type::Text, 100},
    {u"入退院情報", u"情報提供内容", Type::Text, 100},
    {u"入退院情報", u"依頼緊急性", Type::YesNo, 0},
    {u"入退院情報", u"依頼科診断名", Type::Text, 100},
    {u"入退院情報", u"意識状態", Type::Text, 100},
    {u"入退院情報", u"初診時診断", Type::Text, 100},
    {u"入退院情報", u"理解不十分理由", Type::Text, 100},
    {u"入退院情報", u"診察場所", Type::Text, 100},
    {u"入退院情報", u"診察時間", Type::Text, 100},
    {u"入退院情報", u"初診後方針", Type::Text, 100},
    {u"入退院情報", u"既往内容", Type::Text, 100},
    {u"入退院情報", u"診察時理解", Type::YesNo, 0},
    {u"入退院情報", u"治療必要性", Type::YesNo, 0},
    {u"入退院情報", u"精神科既往歴", Type::YesNo, 0},
    {u"患者情報", u"通院公費申請日", Type::Date, 0},
    {u"患者情報", u"手帳申請日", Type::Date, 0},
    {u"患者情報", u"外来初診日", Type::Date, 0},
    {u"患者情報", u"生活保護", Type::Text, 100},
    {u"患者情報", u"老人介護", Type::Text, 100},
    {u"患者情報", u"障害年金申請", Type::YesNo, 0},
    {u"患者情報", u"障害年金種類", Type::Text, 100},
    {u"患者情報", u"障害年金等級", Type::Long, 0},
    {u"患者情報", u"社会資源利用", Type::Text, 200},
};

// 介護度 and 障害者等級 are columns of the base, which get a default only from this step on.
// columnDefault() shows the difference: for 患者情報.介護度 it gives no value at 2.112 and 1 at 3.429 and
// later, so the same table is created with different SQL. 診療科 and 障害年金等級 are added by this step
// and have the default from the start. For 診療科, 介護度 and 障害者等級 the 1 is the ID of the "-" row in
// the master of the same name.
constexpr Default kDefaults3429[] = {
    {u"入退院情報", u"診療科", 1},
    {u"患者情報", u"介護度", 1},
    {u"患者情報", u"障害者等級", 1},
    {u"患者情報", u"障害年金等級", 1},
};

// Two entries with the same ID make one row, so these six values become three INSERTs, each with
// ID, 診療科 and 表示順. An entry left out would leave that column null, not fail. The order value is
// one less than the ID here (ID 1 has "0", ID 3 has "2"), which puts "-" first when sorted. The
// two are still separate values, and only the ID is what 入退院情報.診療科 and its default of 1 refer to.
constexpr SeedValue kSeeds3429[] = {
    {u"診療科", 1, u"診療科", u"-"},
    {u"診療科", 1, u"表示順", u"0"},
    {u"診療科", 2, u"診療科", u"救急センター"},
    {u"診療科", 2, u"表示順", u"1"},
    {u"診療科", 3, u"診療科", u"第1内科"},
    {u"診療科", 3, u"表示順", u"2"},
};

// ---- 3.902: the caution list ------------------------------------------------------------------

constexpr Column kColumns3902[] = {
    {u"入退院情報", u"注意患者チェック", Type::YesNo, 0},
    {u"入退院情報", u"注意開始日", Type::Date, 0},
};

// ---- 5.317: the palliative-care record, new columns for old texts -----------------------------

constexpr Column kColumns5317[] = {
    {u"入退院情報", u"緩和チェック", Type::YesNo, 0},
    {u"入退院情報", u"緩和カルテID", Type::Text, 100},
    {u"入退院情報", u"緩和麻酔Dr", Type::Text, 100},
    {u"入退院情報", u"緩和NS", Type::Text, 100},
    {u"入退院情報", u"緩和SW", Type::Text, 100},
    {u"入退院情報", u"緩和依頼科入院日", Type::Date, 0},
    {u"入退院情報", u"緩和依頼科退院日", Type::Date, 0},
    {u"入退院情報", u"緩和依頼科Dr", Type::Text, 100},
    {u"入退院情報", u"緩和依頼科NS", Type::Text, 100},
    {u"入退院情報", u"緩和依頼内容", Type::Memo, 1000},
    {u"入退院情報", u"緩和告知pt", Type::Memo, 1000},
    {u"入退院情報", u"緩和告知家族", Type::Memo, 1000},
    {u"入退院情報", u"緩和予後", Type::Memo, 1000},
    {u"入退院情報", u"緩和退院あり", Type::YesNo, 0},
    {u"入退院情報", u"緩和退院なし", Type::YesNo, 0},
    {u"入退院情報", u"緩和退院未定", Type::YesNo, 0},
    {u"入退院情報", u"緩和治療方針", Type::Memo, 1000},
    {u"入退院情報", u"緩和疼痛部位", Type::Memo, 1000},
    {u"入退院情報", u"緩和疼痛介入時鎮痛薬", Type::Memo, 1000},
    {u"入退院情報", u"緩和疼痛現在鎮痛薬", Type::Memo, 1000},
    {u"入退院情報", u"緩和精神内容", Type::Memo, 1000},
    {u"入退院情報", u"緩和精神治療", Type::Memo, 1000},
    {u"入退院情報", u"緩和下剤", Type::Memo, 1000},
    {u"患者情報", u"社会心理的状況", Type::Memo, 500},
    {u"患者情報", u"身体活動状況", Type::Memo, 500},
    {u"患者情報", u"現在の内服薬", Type::Memo, 500},
    {u"患者情報", u"家族関係", Type::Memo, 500},
    {u"病院名", u"病院名0", Type::Text, 100},
    {u"32条診断書", u"その他(抑うつ状態)0", Type::Text, 100},
    {u"32条診断書", u"その他(そう状態)0", Type::Text, 100},
    {u"32条診断書", u"その他(幻覚妄想状態)0", Type::Text, 100},
    {u"32条診断書", u"その他(精神運動興奮)0", Type::Text, 100},
    {u"32条診断書", u"その他(意識障害)0", Type::Text, 100},
    {u"32条診断書", u"その他(残遺症状)0", Type::Text, 100},
    {u"32条診断書", u"その他0", Type::Text, 100},
    {u"32条診断書", u"身体所見0", Type::Memo, 500},
    {u"32条診断書", u"臨床検査0", Type::Memo, 500},
    {u"32条診断書", u"医師氏名0", Type::Text, 100},
    {u"検査情報", u"検査(血液・生化・尿他)0", Type::Memo, 1000},
    {u"検査情報", u"検査(脳波)0", Type::Memo, 1000},
    {u"検査情報", u"検査(レントゲン)0", Type::Memo, 1000},
    {u"検査情報", u"検査(CT)0", Type::Memo, 1000},
    {u"検査情報", u"検査(MRI)0", Type::Memo, 1000},
    {u"検査情報", u"検査(SPECT)0", Type::Memo, 1000},
    {u"検査情報", u"検査(画像その他)0", Type::Memo, 1000},
    {u"検査情報", u"検査(心理検査)0", Type::Memo, 1000},
    {u"検査情報", u"検査(その他)0", Type::Memo, 1000},
};

// Each entry pairs a base column with a column this step adds, and create() runs it as an UPDATE
// without a WHERE, so it covers the whole table. The names do not differ by the final 0 alone: ＣＴ,
// ＭＲＩ and ＳＰＥＣＴ are full-width in the base column and half-width in the new one. Exact spelling
// matters more than usual, since SQLite in its usual setting takes a double-quoted name it does
// not know as a text, and would then store the name itself instead of reporting an error. In a
// newly created database only 病院名 has a row to copy; the other two tables have no seeds.
constexpr Copy kCopies5317[] = {
    {u"病院名", u"病院名", u"病院名0"},
    {u"32条診断書", u"その他(抑うつ状態)", u"その他(抑うつ状態)0"},
    {u"32条診断書", u"その他(そう状態)", u"その他(そう状態)0"},
    {u"32条診断書", u"その他(幻覚妄想状態)", u"その他(幻覚妄想状態)0"},
    {u"32条診断書", u"その他(精神運動興奮)", u"その他(精神運動興奮)0"},
    {u"32条診断書", u"その他(意識障害)", u"その他(意識障害)0"},
    {u"32条診断書", u"その他(残遺症状)", u"その他(残遺症状)0"},
    {u"32条診断書", u"その他", u"その他0"},
    {u"32条診断書", u"身体所見", u"身体所見0"},
    {u"32条診断書", u"臨床検査", u"臨床検査0"},
    {u"32条診断書", u"医師氏名", u"医師氏名0"},
    {u"検査情報", u"検査(血液・生化・尿他)", u"検査(血液・生化・尿他)0"},
    {u"検査情報", u"検査(脳波)", u"検査(脳波)0"},
    {u"検査情報", u"検査(レントゲン)", u"検査(レントゲン)0"},
    {u"検査情報", u"検査(ＣＴ)", u"検査(CT)0"},
    {u"検査情報", u"検査(ＭＲＩ)", u"検査(MRI)0"},
    {u"検査情報", u"検査(ＳＰＥＣＴ)", u"検査(SPECT)0"},
    {u"検査情報", u"検査(画像その他)", u"検査(画像その他)0"},
    {u"検査情報", u"検査(心理検査)", u"検査(心理検査)0"},
    {u"検査情報", u"検査(その他)", u"検査(その他)0"},
};

// ---- 5.420: counselling and guidance, the social worker ---------------------------------------

constexpr Column kColumns5420[] = {
    {u"入退院情報", u"カウンセリング", Type::YesNo, 0},
    {u"入退院情報", u"心理士", Type::Text, 100},
    {u"入退院情報", u"服薬指導", Type::YesNo, 0},
    {u"入退院情報", u"栄養指導", Type::YesNo, 0},
    {u"患者情報", u"ソーシャルワーカー", Type::Text, 100},
};

// ---- 5.601: discharge planning and admission reservations -------------------------------------

constexpr Column kColumns5601[] = {
    {u"入退院情報", u"退院予約する", Type::YesNo, 0},
    {u"入退院情報", u"退院予約予定日", Type::Text, 100},
    {u"入退院情報", u"入院予約する", Type::YesNo, 0},
    {u"入退院情報", u"入院予約緊急", Type::YesNo, 0},
    {u"入退院情報", u"入院予約個室", Type::YesNo, 0},
    {u"入退院情報", u"入院予約予定日", Type::Text, 100},
    {u"入退院情報", u"入院予約日", Type::Date, 0},
};

// clang-format on

} // namespace

// The single source for the functions in the schema namespace. The order is part of the data: a
// version is the sum of the entries from the first up to its own, so "2.112", the third, means the
// first three together. A new version therefore goes at the end, and kCurrentVersion has to name
// an entry of this table, or the lookups for the current version throw. Changing an earlier entry
// changes what is built for that version and for those after it.
std::span<const Step> steps() {
    // Static storage is needed because the returned span, the reference from step() and the
    // pointer from findColumn() all lead into this array after the call has ended. The values are
    // positional: version, tables, columns, created indexes, dropped indexes, defaults, seeds,
    // copies, and whether the version row is written. An empty pair of braces means the step has
    // nothing of that kind; 3.902, 5.420 and 5.601 bring columns only. The last value is false for
    // the first two entries, since the table バージョン comes with 2.112, and has to be true from there
    // on for the version to be recorded.
    static constexpr Step table[] = {
        {u"1.000", kBaseTables, kBaseColumns, kBaseIndexes, {}, {}, kBaseSeeds, {}, false},
        {u"2.086", {}, kColumns2086, {}, kDropped2086, kDefaults2086, kSeeds2086, {}, false},
        {u"2.112", kTables2112, kColumns2112, {}, {}, kDefaults2112, kSeeds2112, {}, true},
        {u"3.429", kTables3429, kColumns3429, {}, {}, kDefaults3429, kSeeds3429, {}, true},
        {u"3.902", {}, kColumns3902, {}, {}, {}, {}, {}, true},
        {u"5.317", {}, kColumns5317, {}, {}, {}, {}, kCopies5317, true},
        {u"5.420", {}, kColumns5420, {}, {}, {}, {}, {}, true},
        {u"5.601", {}, kColumns5601, {}, {}, {}, {}, {}, true},
    };
    // The array turns into a span that takes its length from the array type, so another entry
    // needs no count to be changed. The data is not copied, which keeps repeated calls cheap.
    return table;
}

} // namespace schema
