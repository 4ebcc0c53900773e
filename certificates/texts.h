#pragma once
// The texts the certificate editors show, in one place so that tests compare against the same
// strings. Tips and captions used by the control tables are char16_t arrays.

#include <QString>

namespace certificates::texts {

// The certificates' titles, after the patient's name in the captions and in the print menus.
inline constexpr char16_t kTitle32New[] = u"通院医療費公費負担診断書";
inline constexpr char16_t kTitleWelfare[] = u"精神障害者保健福祉手帳診断書";

// The file menu's save item.
inline constexpr char16_t kMenuFileSave[] = u"保存する(&S)";

// The two sheets of a certificate in its print menu.
inline constexpr char16_t kSheet1[] = u"1枚目（左）*";
inline constexpr char16_t kSheet2[] = u"2枚目（右）*";

// Tips.
inline constexpr char16_t kTipBasicData[] = u"患者の基本情報はヌベラで編集";
inline constexpr char16_t kTipMaster[] = u"オプションで編集可能";
inline constexpr char16_t kTipDiagnosis[] = u"病名の追加はヌベラのツールで可能";
inline constexpr char16_t kTipSelfSigned[] = u"自署の場合は押印不要";
inline constexpr char16_t kTipMedication[] = u"公費を適用しようとする投薬内容について記載";
inline constexpr char16_t kTipHomeNursing[] = u"訪問看護に公費を適用する場合にチェック";
inline constexpr char16_t kTipFirstVisit[] = u"適否の判定は初診時から6ヶ月以上経過していることが条件";
inline constexpr char16_t kTipEpilepsy[] =
    u"てんかんについては、発作の型と発作頻度、発作の症状及び精神神経症状の程度を記載する";
inline constexpr char16_t kTipInpatient[] = u"精神病床に入院している場合";
inline constexpr char16_t kTipInFacility[] = u"精神障害者社会復帰施設に入所している場合";
inline constexpr char16_t kTipAtHome[] = u"グループホーム、共同住居を利用している場合も含まれる";

// The handbook's grade guide: its frame and the three grades that show their guides.
inline constexpr char16_t kGradeGuide[] = u"障害等級の目安";
inline constexpr char16_t kGrade1[] = u"1級";
inline constexpr char16_t kGrade2[] = u"2級";
inline constexpr char16_t kGrade3[] = u"3級";

// The captions of the two frames of the handbook's living-ability tabs.
inline constexpr char16_t kLivingAbility[] =
    u"⑤ 生活能力の状態（保護的環境ではなく、例えばアパート等で単身生活を行った場合を想定して判定する）";

// The handbook's grade guides (frame 障害等級の目安): each one paragraph, the full-width and
// half-width punctuation as the official notice has it.
inline constexpr char16_t kGuideGrade1[] =
    u"【1級】日常生活の用を弁ずることを不能ならしめる程度のもの。これは、他人の援助を受けなければ"
    u"、ほとんど自分の用を弁ずることができない程度。【例】入院患者においては、院内での生活に常時援"
    u"助を必要とする｡在宅患者においては､医療機関等への外出を自発的にできず､付き添いが必要である"
    u"｡家庭生活においても､適切な食事を用意したり､後片付けなどの家事や身辺の清潔保持も自発的には"
    u"行えず､常時援助を必要とする｡親しい人との交流も乏しく引きこもりがちである｡自発性が著しく乏"
    u"しい｡自発的な発言が少なく発言内容が不適切であったり不明瞭であったりする｡日常生活において行"
    u"動のテンポが他の人のペースと大きく隔たってしまう｡些細な出来事で､病状の再燃や悪化をきたしや"
    u"すい｡金銭管理は困難である｡日常生活の中でその場に適さない行動をとってしまいがちである｡ "
    u"【参考:健医発第1133号厚生省保健医療局長通知】";
inline constexpr char16_t kGuideGrade2[] =
    u"【2級】日常生活が著しい制限を受けるか、または日常生活に著しい制限を加えることを必要とする程"
    u"度のものである｡これは､必ずしも他人の助けを借りる必要はないが､日常生活は困難な程度のもので"
    u"ある。【例】付き添われなくても自ら外出できるものの、ストレスがかかる状況が生じた場合に対処す"
    u"ることが困難である｡医療機関に行くなどの習慣化された外出はできる｡また､デイケアや授産施設､"
    u"小規模作業所などに参加することができる｡食事をバランスよく用意するなどの家事をこなすために､"
    u"助言や援助を必要とする｡清潔保持が自発的かつ適切にはできない｡社会的な対人交流は乏しいが引き"
    u"こもりは顕著ではない｡自発的な行動に困難がある｡日常生活の中での発言が適切にできないことがあ"
    u"る｡行動のテンポが他人と隔たってしまうことがある｡ストレスが大きいと病状の再燃や悪化をきたし"
    u"やすい｡金銭管理ができない場合がある｡社会生活の中でその場に適さない行動をとってしまうことが"
    u"ある｡ 【参考:健医発第1133号厚生省保健医療局長通知】";
inline constexpr char16_t kGuideGrade3[] =
    u"【3級】日常生活または社会生活に制限を受けるか、日常生活または社会生活に制限を加えることを必"
    u"要とする程度のもの。【例】一人で外出できるが、過大なストレスがかかる状況が生じた場合に対処が"
    u"困難である｡デイケアや授産施設､小規模作業所などに参加する者､あるいは保護的配慮のある事業所"
    u"で､雇用契約による一般就労をしている者も含まれる｡日常的な家事をこなすことはできるが､状況や"
    u"手順が変化したりすると困難が生じることもある｡清潔保持は困難が少ない｡対人交流は乏しくない｡"
    u"引きこもりがちではない｡自発的な行動や､社会生活の中で発言が適切に出来ないことがある｡行動の"
    u"テンポはほぼ他人に合わせることができる｡普通のストレスでは病状の再燃や悪化が起きにくい｡金銭"
    u"管理はおおむねできる。社会生活の中で不適切な行動をとってしまうことは少ない。【参考:健医発第"
    u"1133 号厚生省保健医療局長通知】";

} // namespace certificates::texts
