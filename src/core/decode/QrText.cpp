#include "decode/QrText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

namespace mazhou::decode {

namespace {

bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }
bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

const unsigned char* bytesOf(const QByteArray& bytes) { return reinterpret_cast<const unsigned char*>(bytes.constData()); }

// The hanzi that make up most of everyday Chinese: the most frequent characters of modern
// writing in order of frequency (the first kFrequentHanzi of them cover about two thirds of a
// text), then those of addresses, shops, labels and names. Over four in five characters of an
// ordinary Chinese text are among them; a run of half-width katakana read as GBK hits them
// about one time in six, the most frequent ones one time in twenty.
constexpr char16_t kCommonHanzi[] =
    u"的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过发后作里"
    u"用道行所然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心她本前开但因只从想实日"
    u"军者意无力它与长把机十民第公此已工使情明性知全三又关点正业外将两高间由问很最重并物手应战向头文体政美相见"
    u"被利什二等产或新己制身果加西斯月话合回特代内信表化老给世位次度门任常先海通教儿原东声提立及比员解水名真论"
    u"处走义各入几口认条平系气题活尔更别打女变四神总何电数安少报才结反受目太量再感建务做接必场件计管期市直德资"
    u"命山金指克许统区保至队形社便空决治展马科司五基眼书非则听白却界达光放强即像难且权思王象完设式色路记南品住"
    u"告类求据程北边死张该交规万取拉格望觉术领共确传师观清今切院让识候带导争运笑飞风步改收根干造言联持组每济车"
    u"亲极林服快办议往元英士证近失转夫令准布始怎呢存未远叫台单影具罗字爱击流备兵连调深商算质团集百需价花党华城"
    u"石级整府离况亚请技际约示复病息究线似官火断精满支视消越器容照须九增研写称企八功吗包片史委乎查轻易早曾除农"
    u"找装广显吧阿李标谈吃图念六引历首医局突专费号尽另周较注语仅考落青随选列武红响虽推势参希古众构房半节土投某"
    u"案黑维革划敌致陈律足态护七兴派孩验责营星够章音跟志底站严巴例防族供效续施留讲型料终答紧黄绝奇察母京段依批"
    u"群项故按河米围江织害斗双境客纪采举杀攻父苏密低朝友诉止细愿千值仍男钱破网热助倒育属坐帝限船脸职速刻乐否刚"
    u"威毛状率甚独球般普怕弹校苦创假久错承印晚兰试股拿脑预谁益阳若哪微尼继送急血惊伤素药适波夜省初喜卫源食险待"
    u"述陆习置居劳财环排福纳欢雷警获模充负云停木游龙树疑层冷洲冲射略范竟句室异激汉村哈策演简卡罪判担州静退既衣"
    u"您宗积余痛检差富灵协角占配征修皮挥胜降阶审沉坚善妈刘读啊超免压银买皇养伊怀执副乱抗犯追帮宣佛岁航优怪香著"
    u"田铁控税左右份穿艺背阵草脚概恶块顿敢守酒岛托央户烈洋哥索胡款靠评版宝座释景顾弟登货互付伯慢欧换闻危忙核暗"
    u"姐介坏讨丽良序升监临亮露永呼味野架域沙掉括舰鱼杂误湾吉减编楚肯测败屋跑梦散温困剑渐封救贵枪缺楼县尚毫移娘"
    u"朋画班智亦耳恩短掌恐遗固席松秘谢鲁遇康虑幸均销钟诗藏赶剧票损忽巨炮旧端探湖录叶春乡附吸予礼港雨呀板庭妇归"
    u"睛饭额含顺输摇招婚脱补谓督毒油疗旅泽材灭逐莫笔亡鲜词圣择寻厂睡博勒烟授诺伦岸奥唐卖俄炸载洛健堂旁宫喝借君"
    u"禁阴园谋宋避抓荣姑孙逃牙束跳顶玉镇雪午练迫爷篇肉嘴馆遍凡础洞卷坦牛宁纸诸训私庄祖丝翻暴森塔默握戏隐熟骨访"
    u"弱蒙歌店鬼软典欲萨伙遭盘爸扩盖弄雄稳忘亿刺拥徒姆杨齐赛趣曲刀床迎冰虚玩析窗醒妻透购替塞努休虎扬途侵刑绿兄"
    u"迅套贸毕唯谷轮库迹尤竞街促延震弃甲伟麻川申缓潜闪售灯针哲络抵朱埃抱鼓植纯夏忍页杰筑折郑贝尊吴秀混臣雅振染"
    u"盛怒舞圆搞狂措姓残秋培迷诚宽宇猛摆梅毁伸摩盟末乃悲拍丁赵尺"
    // addresses, shops, goods and labels
    u"省县镇乡村街道路巷弄号栋幢层楼室单元座区园厦苑府邸广场寓址邮编收发寄件货运递快"
    u"码扫关注领券优惠折扣促销活动购物店铺商城超市价格元角分钱付款支票据账单发票税号"
    u"产品批号生产日期保质期限净含量规格型号成分配料厂家地址电话手机客服热线网站官微"
    u"京沪津渝冀晋辽吉黑苏浙皖闽赣鲁豫鄂湘粤桂琼川贵云藏陕甘青宁新港澳台"
    u"杭州南京广深圳成都武汉西安重庆天津苏锡常宁波温厦门福长沙郑济青岛大连沈阳哈尔滨昆明"
    u"张王李赵刘陈杨黄周吴徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾萧田董袁潘蒋蔡余杜叶程魏苏吕丁任沈姚卢"
    u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰红梅";

constexpr qsizetype kFrequentHanzi = 600;

// How common the GB2312 hanzi `lead trail` is: 2 among the first kFrequentHanzi of
// kCommonHanzi, 1 among the rest of them, else 0.
int hanziCommonness(unsigned char lead, unsigned char trail)
{
    // Two bits per GB2312 code, at 2 * ((lead - A1) * 94 + (trail - A1)).
    static const std::bitset<2 * 94 * 94> codes = [] {
        std::bitset<2 * 94 * 94> bits;
        QStringEncoder encoder("GB18030", QStringEncoder::Flag::Stateless);
        const QStringView all(kCommonHanzi);
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QByteArray gb = encoder.encode(all.sliced(i, 1));
            if (gb.size() != 2)
                continue;
            const auto l = static_cast<unsigned char>(gb[0]);
            const auto t = static_cast<unsigned char>(gb[1]);
            if (l >= 0xA1 && l <= 0xFE && t >= 0xA1 && t <= 0xFE)
                bits.set(2 * ((l - 0xA1) * 94 + (t - 0xA1)) + (i < kFrequentHanzi ? 1 : 0));
        }
        return bits;
    }();
    const std::size_t at = 2 * std::size_t((lead - 0xA1) * 94 + (trail - 0xA1));
    return codes.test(at + 1) ? 2 : codes.test(at) ? 1 : 0;
}

// GB18030: ASCII; two bytes 81–FE + 40–7E/80–FE; four bytes 81–FE 30–39 81–FE 30–39.
// GB2312 (both bytes A1–FE) is what ordinary Chinese is written with: its level-1 hanzi
// (B0–D7), level-2 hanzi (D8–F7), punctuation and full-width forms (A1, A3). GBK's extensions
// outside it hold rare characters, AA–AF and F8–FE hold user-defined codes.
std::optional<double> gb18030Score(const QByteArray& bytes)
{
    const unsigned char* b = bytesOf(bytes);
    const qsizetype n = bytes.size();
    double score = 0;
    for (qsizetype i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        if (b[i] == 0x80 || b[i] == 0xFF || i + 1 >= n)
            return std::nullopt;
        const unsigned char lead = b[i];
        const unsigned char trail = b[i + 1];
        if (inRange(trail, 0x30, 0x39)) {
            if (i + 3 >= n || !inRange(b[i + 2], 0x81, 0xFE) || !inRange(b[i + 3], 0x30, 0x39))
                return std::nullopt;
            score -= 3;  // four bytes: characters outside GBK
            i += 4;
            continue;
        }
        if (!inRange(trail, 0x40, 0x7E) && !inRange(trail, 0x80, 0xFE))
            return std::nullopt;
        const bool gb2312 = inRange(trail, 0xA1, 0xFE);
        if (gb2312 && inRange(lead, 0xB0, 0xF7))
            score += std::array{lead <= 0xD7 ? 1.0 : 0.0, 2.0, 3.0}[hanziCommonness(lead, trail)];
        else if (gb2312 && (lead == 0xA1 || lead == 0xA3))
            score += 1.5;  // 、。“”《》 and full-width ，：（）！
        else if (gb2312 && inRange(lead, 0xA2, 0xA9))
            score += 0;    // numbers in circles, kana, Greek, Cyrillic, pinyin, box drawing
        else if ((gb2312 && (inRange(lead, 0xAA, 0xAF) || lead >= 0xF8)) || (inRange(lead, 0xA1, 0xA7) && trail < 0xA1))
            score -= 4;    // user-defined codes
        else
            score -= 2;    // GBK extension: rare characters
        i += 2;
    }
    return score;
}

// Half-width katakana (A1–DF) after which the voiced mark ﾞ (DE) stands: ｳ, ｶ–ｺ, ｻ–ｿ, ﾀ–ﾄ, ﾊ–ﾎ;
// the semi-voiced mark ﾟ (DF) stands only after ﾊ–ﾎ.
bool takesVoicedMark(unsigned char c) { return c == 0xB3 || inRange(c, 0xB6, 0xC4) || inRange(c, 0xCA, 0xCE); }
bool takesSemiVoicedMark(unsigned char c) { return inRange(c, 0xCA, 0xCE); }
bool isHalfWidthKana(unsigned char c) { return inRange(c, 0xA6, 0xDD); }  // ｦ–ﾝ (ｰ among them)

// Shift_JIS: ASCII, half-width katakana A1–DF, two bytes 81–9F/E0–FC + 40–7E/80–FC.
// Kana (82 9F–F1, 83 40–96), punctuation (81) and JIS level-1 kanji (88 9F–98 72) are ordinary
// Japanese. Half-width katakana are weighed in their run: a voiced mark after a kana that takes
// it or a long-vowel mark ｰ after a kana is Japanese through and through, a mark after anything
// else never is, and a lone half-width kana between other characters is unusual.
std::optional<double> shiftJisScore(const QByteArray& bytes)
{
    const unsigned char* b = bytesOf(bytes);
    const qsizetype n = bytes.size();

    // Step 1: split into characters: 0 for ASCII, the byte for half-width ones, the code for pairs.
    std::vector<unsigned> units;
    units.reserve(std::size_t(n));
    for (qsizetype i = 0; i < n;) {
        if (b[i] < 0x80) {
            units.push_back(0);
            ++i;
        } else if (inRange(b[i], 0xA1, 0xDF)) {
            units.push_back(b[i]);
            ++i;
        } else if ((inRange(b[i], 0x81, 0x9F) || inRange(b[i], 0xE0, 0xFC)) && i + 1 < n
                   && (inRange(b[i + 1], 0x40, 0x7E) || inRange(b[i + 1], 0x80, 0xFC))) {
            units.push_back(unsigned(b[i]) << 8 | b[i + 1]);
            i += 2;
        } else {
            return std::nullopt;
        }
    }

    // Step 2: weigh each character, half-width ones beside their neighbours.
    const auto halfWidth = [&](std::size_t k) { return k < units.size() && inRange(units[k], 0xA1, 0xDF); };
    double score = 0;
    for (std::size_t k = 0; k < units.size(); ++k) {
        const unsigned u = units[k];
        if (u == 0)
            continue;
        if (u <= 0xFF) {
            const unsigned char before = k > 0 && halfWidth(k - 1) ? static_cast<unsigned char>(units[k - 1]) : 0;
            const bool inRun = before != 0 || halfWidth(k + 1);
            if (u == 0xDE)
                score += takesVoicedMark(before) ? 3 : -3;
            else if (u == 0xDF)
                score += takesSemiVoicedMark(before) ? 3 : -3;
            else if (u == 0xB0)
                score += isHalfWidthKana(before) && before != 0xB0 ? 1.5 : -1;
            else if (inRange(u, 0xA7, 0xAF))
                score += isHalfWidthKana(before) ? 0.6 : -1;  // small ｧ–ｯ follow a kana
            else if (inRange(u, 0xA1, 0xA5))
                score += inRun ? 0.3 : -1;                  // ｡｢｣､･
            else
                score += inRun ? 0.6 : -1;
            continue;
        }
        const unsigned lead = u >> 8;
        const unsigned trail = u & 0xFF;
        if ((lead == 0x82 && trail >= 0x9F && trail <= 0xF1) || (lead == 0x83 && trail <= 0x96))
            score += 2.5;   // hiragana, katakana
        else if (lead == 0x81)
            score += 1;     // punctuation
        else if (lead == 0x82)
            score += 0.5;   // full-width digits and letters
        else if (u >= 0x889F && u <= 0x9872)
            score += 1.5;   // level-1 kanji
        else if (u >= 0x989F && u <= 0xEAA4)
            score += 0.25;  // level-2 kanji
        else if (lead == 0x87)
            score += 0;     // ①, ㍻, ㎜ and the like
        else if (lead >= 0xF0 && lead <= 0xF9)
            score -= 4;     // user-defined codes
        else
            score -= 2;     // Greek, Cyrillic, box drawing, vendor extensions, unassigned
    }
    return score;
}

// ISO-8859-1 reads any bytes; accented letters beside plain letters are Western words,
// C1 controls (80–9F) are never text, and signs (A0–BF) or runs of accented letters
// without a plain letter beside them are unusual.
double latin1Score(const QByteArray& bytes)
{
    const unsigned char* b = bytesOf(bytes);
    const qsizetype n = bytes.size();
    const auto isLetter = [](unsigned char c) { return isAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); };
    double score = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (b[i] < 0x80)
            continue;
        if (b[i] < 0xA0)
            score -= 3;
        else if (b[i] < 0xC0)
            score -= 1;
        else if ((i > 0 && isAsciiLetter(b[i - 1])) || (i + 1 < n && isAsciiLetter(b[i + 1])))
            score += 1.5;
        else if ((i > 0 && isLetter(b[i - 1])) || (i + 1 < n && isLetter(b[i + 1])))
            score += 0.25;
        else
            score -= 1;
    }
    return score;
}

const char* charsetName(TextCharset charset)
{
    switch (charset) {
    case TextCharset::Gb18030: return "GB18030";
    case TextCharset::ShiftJis: return "Shift_JIS";
    case TextCharset::Latin1: break;
    }
    return "ISO-8859-1";
}

std::optional<QString> decodeStrict(const QByteArray& bytes, const char* name)
{
    QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The bytes read in `charset`, or nothing when they break its rules.
std::optional<QString> readAs(const QByteArray& bytes, TextCharset charset)
{
    if (!plausibleTextScore(bytes, charset))
        return std::nullopt;
    std::optional<QString> text = decodeStrict(bytes, charsetName(charset));
    if (text && charset != TextCharset::Latin1 && text->contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

constexpr std::array kCharsets = {TextCharset::Gb18030, TextCharset::ShiftJis, TextCharset::Latin1};

// How much higher another reading must score to replace ZXing's guess.
double overrideMargin(const QByteArray& bytes)
{
    qsizetype high = 0;
    for (char c : bytes)
        high += static_cast<unsigned char>(c) >= 0x80;
    return 1.5 + 0.35 * double(high);
}

} // namespace

std::optional<double> plausibleTextScore(const QByteArray& bytes, TextCharset charset)
{
    switch (charset) {
    case TextCharset::Gb18030: return gb18030Score(bytes);
    case TextCharset::ShiftJis: return shiftJisScore(bytes);
    case TextCharset::Latin1: break;
    }
    return latin1Score(bytes);
}

std::optional<TextCharset> zxingTextGuess(const QByteArray& bytes)
{
    // The counts ZXing keeps while it walks the bytes once for each character set.
    bool canBeLatin1 = true;
    bool canBeShiftJis = true;
    int shiftJisBytesLeft = 0;
    int katakana = 0;
    int katakanaRun = 0, longestKatakanaRun = 0;
    int doubleByteRun = 0, longestDoubleByteRun = 0;
    int latin1Signs = 0;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (canBeLatin1) {
            if (inRange(c, 0x80, 0x9F))
                canBeLatin1 = false;
            else if (c >= 0xA0 && (c < 0xC0 || c == 0xD7 || c == 0xF7))
                ++latin1Signs;
        }
        if (!canBeShiftJis)
            continue;
        if (shiftJisBytesLeft > 0) {
            if (c < 0x40 || c == 0x7F || c > 0xFC)
                canBeShiftJis = false;
            else
                --shiftJisBytesLeft;
        } else if (c == 0x80 || c == 0xA0 || c > 0xEF || (c < 0x20 && c != '\n' && c != '\r')) {
            canBeShiftJis = false;
        } else if (c > 0xA0 && c < 0xE0) {
            ++katakana;
            doubleByteRun = 0;
            longestKatakanaRun = std::max(longestKatakanaRun, ++katakanaRun);
        } else if (c > 0x7F) {
            ++shiftJisBytesLeft;
            katakanaRun = 0;
            longestDoubleByteRun = std::max(longestDoubleByteRun, ++doubleByteRun);
        } else {
            katakanaRun = doubleByteRun = 0;
        }
    }
    canBeShiftJis = canBeShiftJis && shiftJisBytesLeft == 0;
    const bool nonAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (nonAscii && decodeStrict(bytes, "UTF-8"))
        return std::nullopt;  // multibyte UTF-8
    if (canBeShiftJis && (longestKatakanaRun >= 3 || longestDoubleByteRun >= 3))
        return TextCharset::ShiftJis;
    if (canBeShiftJis && canBeLatin1)
        return (longestKatakanaRun == 2 && katakana == 2) || latin1Signs * 10 >= bytes.size() ? TextCharset::ShiftJis
                                                                                               : TextCharset::Latin1;
    if (canBeLatin1)
        return TextCharset::Latin1;
    if (canBeShiftJis)
        return TextCharset::ShiftJis;
    return std::nullopt;
}

QString qrTextFromBytes(const QByteArray& bytes, const QStringList& knownTexts)
{
    const std::optional<QString> utf8 = decodeStrict(bytes, "UTF-8");
    if (!knownTexts.isEmpty()) {
        if (utf8 && knownTexts.contains(*utf8))
            return *utf8;
        for (TextCharset charset : kCharsets) {
            const std::optional<QString> text = readAs(bytes, charset);
            if (text && knownTexts.contains(*text))
                return *text;
        }
    }
    if (utf8)
        return *utf8;

    // Step 1: every reading the bytes allow, with its score; the highest wins a first round.
    struct Reading { QString text; double score = 0; };
    std::array<std::optional<Reading>, kCharsets.size()> readings;
    std::optional<std::size_t> best;
    for (std::size_t k = 0; k < kCharsets.size(); ++k) {
        const std::optional<double> score = plausibleTextScore(bytes, kCharsets[k]);
        if (!score)
            continue;
        if (std::optional<QString> text = readAs(bytes, kCharsets[k])) {
            readings[k] = Reading{std::move(*text), *score};
            if (!best || *score > readings[*best]->score)
                best = k;
        }
    }
    if (!best)
        return QString::fromLatin1(bytes);

    // Step 2: ZXing's own reading stands unless the winner is clearly more plausible.
    if (const std::optional<TextCharset> guess = zxingTextGuess(bytes)) {
        const auto k = static_cast<std::size_t>(*guess);
        if (readings[k] && readings[*best]->score < readings[k]->score + overrideMargin(bytes))
            return readings[k]->text;
    }
    return readings[*best]->text;
}

} // namespace mazhou::decode
