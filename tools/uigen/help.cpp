// The help pictures: one per language, with how to pick up, turn and throw the dice, and how four
// dice are read, in that language's words and script.

#include <cmath>

#include "tools/uigen/paint.h"
#include "tools/uigen/pictures.h"

namespace UiGen
{

namespace
{

// One language's wording for the whole picture. The initialisers in kTexts are positional, so the
// order of the fields here must match the order of the strings there.
struct SHelpText
{
    // Does three jobs: FontsFor picks the fonts by it, MakeHelpPictures builds the file name from
    // it, and HelpLanguages returns it.
    const char* code;
    // Has to stay on one line: it is drawn 50 pixels high from y = 26 and is not shrunk, so a
    // second line would run out of the band, which ends at 112.
    const char* title;
    // PaintHelp numbers these 1 to 3 by their position.
    const char* steps[3];
    // Heading above the four example throws.
    const char* fourDice;
    // Four of a kind, two pairs, one pair, nothing.
    const char* rows[4];
    // Drawn across the card, below the examples.
    const char* fewDice;
    // Goes on the tinted band beside the tilted die, whose height follows from this text.
    const char* leaning;
};

// The one list behind both public functions: an entry added here gives one more picture and one
// more code from HelpLanguages, in this order. The strings reach Pango as they stand, so they must
// be UTF-8. A language whose script the default fonts lack needs a branch in FontsFor as well.
const SHelpText kTexts[] = {
    {"en",
     "How to play",
     {"Touch the table to pick up the dice and drag them around.", "A second finger turns the dice.",
      "Flick and let go to throw."},
     "Four dice",
     {"Four of a kind: the best throw", "Two pairs: twice the higher pair", "One pair: the other two dice count",
      "No pair, or three of a kind: no point"},
     "With one to three dice the faces are added up.",
     "A die leaning on the bowl or on another die gives no result: throw again."},
    {"fr",
     "Comment jouer",
     {"Touchez la table pour prendre les dés et faites-les glisser.", "Un second doigt fait tourner les dés.",
      "Lancez d'un geste vif et relâchez."},
     "Quatre dés",
     {"Carré : le meilleur lancer", "Deux paires : le double de la plus haute", "Une paire : les deux autres dés comptent",
      "Sans paire, ou brelan : aucun point"},
     "Avec un à trois dés, on additionne les faces.",
     "Un dé penché contre le bol ou un autre dé ne donne aucun résultat : relancez."},
    {"it",
     "Come si gioca",
     {"Tocca il tavolo per prendere i dadi e trascinali.", "Un secondo dito fa ruotare i dadi.",
      "Con un colpo deciso, lascia andare per lanciare."},
     "Quattro dadi",
     {"Poker: il lancio migliore", "Due coppie: il doppio della coppia più alta", "Una coppia: contano gli altri due dadi",
      "Nessuna coppia, o tris: nessun punto"},
     "Con uno, due o tre dadi si sommano le facce.",
     "Un dado appoggiato alla ciotola o a un altro dado non dà risultato: lancia di nuovo."},
    {"de",
     "So wird gespielt",
     {"Tippe auf den Tisch, um die Würfel aufzunehmen, und ziehe sie herum.", "Ein zweiter Finger dreht die Würfel.",
      "Mit Schwung loslassen zum Werfen."},
     "Vier Würfel",
     {"Viererpasch: der beste Wurf", "Zwei Paare: das Doppelte des höheren Paars",
      "Ein Paar: die beiden anderen Würfel zählen", "Kein Paar oder Dreierpasch: kein Punkt"},
     "Mit einem bis drei Würfeln werden die Augen addiert.",
     "Ein Würfel, der schief an der Schale oder an einem anderen Würfel lehnt, zählt nicht: noch einmal werfen."},
    {"es",
     "Cómo jugar",
     {"Toca la mesa para coger los dados y arrástralos.", "Un segundo dedo gira los dados.",
      "Desliza con impulso y suelta para lanzar."},
     "Cuatro dados",
     {"Póquer: la mejor tirada", "Dos pares: el doble del par más alto", "Un par: cuentan los otros dos dados",
      "Sin pareja, o trío: ningún punto"},
     "Con uno a tres dados se suman las caras.",
     "Un dado apoyado en el cuenco o en otro dado no da resultado: vuelve a lanzar."},
    {"nl",
     "Zo speel je",
     {"Raak de tafel aan om de dobbelstenen op te pakken en sleep ze rond.", "Een tweede vinger draait de dobbelstenen.",
      "Geef een zwiep en laat los om te gooien."},
     "Vier dobbelstenen",
     {"Carré: de beste worp", "Twee paren: het dubbele van het hoogste paar", "Eén paar: de andere twee stenen tellen",
      "Geen paar, of drie gelijke: geen punt"},
     "Met één tot drie stenen worden de ogen opgeteld.",
     "Een steen die scheef tegen de kom of een andere steen leunt, telt niet: gooi opnieuw."},
    {"ru",
     "Как играть",
     {"Коснитесь стола, чтобы взять кости, и ведите их пальцем.", "Второй палец поворачивает кости.",
      "Сделайте взмах и отпустите — бросок!"},
     "Четыре кости",
     {"Каре: лучший бросок", "Две пары: удвоенная старшая пара", "Одна пара: считаются две другие кости",
      "Без пары или тройка: очков нет"},
     "С одной, двумя или тремя костями очки складываются.",
     "Кость, которая легла наклонно на чашу или другую кость, не считается: бросьте ещё раз."},
    {"ko",
     "게임 방법",
     {"테이블을 터치해 주사위를 집고 끌어서 움직이세요.", "두 번째 손가락으로 주사위를 돌립니다.",
      "휙 밀면서 손을 떼면 던져집니다."},
     "주사위 네 개",
     {"포카드: 가장 좋은 결과", "투 페어: 높은 페어의 두 배", "원 페어: 나머지 두 주사위의 합",
      "페어가 없거나 트리플: 점수 없음"},
     "주사위가 한 개에서 세 개일 때는 눈의 합이 점수입니다.",
     "그릇이나 다른 주사위에 기대어 기울어진 주사위가 있으면 결과가 없습니다. 다시 던지세요."},
    {"ja",
     "遊び方",
     {"テーブルに触れてサイコロをつかみ、そのまま動かします。", "二本目の指でサイコロを回せます。",
      "勢いよく指を離すと投げられます。"},
     "サイコロ四つ",
     {"四つとも同じ目：最高の目", "ツーペア：高いペアの二倍", "ワンペア：残り二つの目の合計", "ペアなし・三つ同じ：点なし"},
     "サイコロが一〜三つのときは目の合計です。",
     "鉢やほかのサイコロにもたれて傾いたサイコロがあると、結果はありません。もう一度投げてください。"},
    {"pt",
     "Como jogar",
     {"Toque na mesa para pegar os dados e arraste-os.", "Um segundo dedo gira os dados.",
      "Dê um impulso e solte para lançar."},
     "Quatro dados",
     {"Quadra: o melhor lance", "Dois pares: o dobro do par mais alto", "Um par: contam os outros dois dados",
      "Sem par, ou trinca: nenhum ponto"},
     "Com um a três dados, somam-se as faces.",
     "Um dado inclinado contra a tigela ou outro dado não dá resultado: lance de novo."},
    {"pl",
     "Jak grać",
     {"Dotknij stołu, aby podnieść kości, i przeciągaj je.", "Drugi palec obraca kości.",
      "Rzuć energicznym ruchem i puść."},
     "Cztery kości",
     {"Kareta: najlepszy rzut", "Dwie pary: podwójna wartość wyższej pary", "Jedna para: liczą się dwie pozostałe kości",
      "Bez pary lub trójka: brak punktów"},
     "Przy jednej do trzech kości oczka się sumuje.",
     "Kość oparta krzywo o miskę lub inną kość nie daje wyniku: rzuć ponownie."},
    {"zh-Hans",
     "玩法",
     {"触摸桌面拿起骰子，然后拖动。", "第二根手指可以旋转骰子。", "顺势一甩，松手即掷出。"},
     "四颗骰子",
     {"一色：四颗点数相同，最好", "两对：较大一对的两倍", "一对：另外两颗相加", "无对子或三颗相同：不计分"},
     "一至三颗骰子时，点数相加。",
     "有骰子斜靠在碗边或其他骰子上时没有结果，请再掷一次。"},
    {"zh-Hant",
     "玩法",
     {"觸碰桌面拿起骰子，然後拖動。", "第二根手指可以旋轉骰子。", "順勢一甩，放開即擲出。"},
     "四顆骰子",
     {"一色：四顆點數相同，最好", "兩對：較大一對的兩倍", "一對：另外兩顆相加", "無對子或三顆相同：不計分"},
     "一至三顆骰子時，點數相加。",
     "有骰子斜靠在碗邊或其他骰子上時沒有結果，請再擲一次。"},
};

// Font family names as Pango looks them up, one for running text and one for the title and the
// heading.
struct SFonts
{
    std::string body;
    std::string title;
};

// Compares the whole code, so "zh-Hans" matches but a bare "zh" would fall through to the
// defaults. The Chinese, Japanese and Korean entries need separate families because Unicode gives
// them shared code points for many characters whose customary shapes differ by region.
SFonts FontsFor(const std::string& code)
{
    if (code == "ja")
    {
        return {"Noto Sans CJK JP", "Noto Serif CJK JP"};
    }
    if (code == "ko")
    {
        return {"Noto Sans CJK KR", "Noto Serif CJK KR"};
    }
    if (code == "zh-Hans")
    {
        return {"Noto Sans CJK SC", "Noto Serif CJK SC"};
    }
    if (code == "zh-Hant")
    {
        return {"Noto Sans CJK TC", "Noto Serif CJK TC"};
    }
    // Everything else lands here, Latin and Cyrillic alike, "ru" included.
    return {"DejaVu Sans", "P052"};
}

// The wrapping widths below are derived from this, but many x positions are plain numbers, so a
// new width needs those checked too.
const int kWidth = 632;
// HelpPicture shrinks the type until the content ends at or above this less 26, that is 914. The
// card's own lower edge is at 928.
const int kHeight = 940;

// The throws the picture shows, with the names the game announces for them.
const int kExamples[4][4] = {{3, 3, 3, 3}, {6, 6, 2, 2}, {5, 5, 1, 2}, {1, 2, 3, 4}};
// Shares its index with kExamples and with the rows of SHelpText: row 1 shows 6 6 2 2, the second
// name and the two-pairs text. Reordering one means reordering all three. These names are the same
// in every language's picture.
const char* const kExampleNames[4] = {"一色", "拾捌", "BG3", "嘸"};

// Paints the picture with text sizes and gaps times k; returns where the content ends.
double PaintHelp(const SHelpText& t, cairo_t* cr, double k)
{
    const SFonts fonts = FontsFor(t.code);

    // The card: ivory paper, gold edge.
    SoftShadow(cr, 10, 10, kWidth - 20, kHeight - 20, 34, 9, 0.55);
    // Two pixels higher than the shadow's rectangle, so more of the shadow shows below the card
    // than above it.
    RoundedRect(cr, 10, 8, kWidth - 20, kHeight - 20, 34);
    // The path is kept because the gold edge is stroked along it; a plain fill would clear it and
    // the stroke would draw nothing.
    FillLinear(cr, 0, 0, 0, kHeight, {{0.0, {0.99, 0.97, 0.91}, 1.0}, {1.0, {0.93, 0.88, 0.77}, 1.0}}, true);
    cairo_set_line_width(cr, 5);
    SetColor(cr, kGold);
    cairo_stroke(cr);

    // Title band.
    cairo_save(cr);
    // The same outline as the card, used as a clip so that the square band takes on the card's
    // round upper corners. A Cairo clip can only be narrowed, hence the save and restore around
    // it.
    RoundedRect(cr, 10, 8, kWidth - 20, kHeight - 20, 34);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, kWidth, 112);
    FillLinear(cr, 0, 0, 0, 112, {{0.0, kLacquer, 1.0}, {1.0, kLacquerDark, 1.0}});
    // Spans y = 110 to 114, overlapping the last two pixels of the band so that no paper shows
    // between them.
    cairo_rectangle(cr, 0, 110, kWidth, 4);
    SetColor(cr, kGold);
    cairo_fill(cr);
    cairo_restore(cr);

    // Its size does not follow k, because the band behind it has a fixed height. The step numbers
    // and the red seals start as copies of it and inherit bold, centred and ivory.
    STextStyle title;
    title.family = fonts.title;
    title.bold = true;
    title.size = 50;
    // Centres within the width given next; drawn from x = 0 over the full card width, the title
    // sits in the middle of the picture.
    title.align = 1;
    title.width = kWidth;
    title.color = kIvory;
    DrawText(cr, t.title, 0, 26, title);

    // The three steps, each behind a numbered seal.
    STextStyle body;
    body.family = fonts.body;
    body.size = 26 * k;
    body.color = kInk;
    // 482 pixels from x = 100, so lines end at 582 at the latest, inside the gold edge.
    body.width = kWidth - 150;
    // From here on y is the running top of the next item; each block adds its measured height and
    // a gap.
    double y = 140;
    for (int i = 0; i < 3; ++i)
    {
        // The circle covers x = 44 to 84, the same 40 pixels the number is centred in below.
        cairo_arc(cr, 64, y + 18, 20, 0, 2 * M_PI);
        SetColor(cr, kLacquer);
        cairo_fill(cr);
        STextStyle number = title;
        // Digits use this family in every language, and a fixed size, since the seal around them
        // does not shrink with k.
        number.family = "P052";
        number.size = 26;
        number.width = 40;
        DrawText(cr, std::to_string(i + 1), 44, y + 2, number);
        const double h = DrawText(cr, t.steps[i], 100, y + 3, body);
        // A step takes at least the 40 pixels of its seal. With k = 1, a text 31 high moves y by
        // 40 + 24 = 64, one 62 high by 62 + 24 = 86.
        y += std::fmax(h, 40.0) + 24 * k;
    }

    // How four dice are read.
    y += 10;
    cairo_rectangle(cr, 40, y, kWidth - 80, 2);
    SetColor(cr, kGoldDark, 0.6);
    cairo_fill(cr);
    y += 22;
    // Copied from body for its width and left alignment; font, weight, size and colour are then
    // replaced.
    STextStyle heading = body;
    heading.family = fonts.title;
    heading.bold = true;
    heading.size = 34 * k;
    heading.color = kLacquerDark;
    // The heading is drawn at the old y, and only then are its height and the gap added.
    y += DrawText(cr, t.fourDice, 40, y, heading) + 20 * k;

    STextStyle small = body;
    small.size = 22 * k;
    // 552 pixels from x = 40, leaving the same 40 pixels free on the right.
    small.width = kWidth - 80;
    for (int row = 0; row < 4; ++row)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Faces start at x = 36, 90, 144 and 198, with 6 pixels between them; the last ends at
            // 246, just short of the seal at 256.
            DieFace(cr, 36 + i * 54, y, 48, kExamples[row][i]);
        }
        // The name the game announces, on a red seal.
        RoundedRect(cr, 256, y + 2, 96, 44, 10);
        SetColor(cr, kLacquer);
        cairo_fill(cr);
        STextStyle seal = title;
        // Fixed instead of taken from fonts, because the names contain Chinese characters whatever
        // the picture's language is.
        seal.family = "Noto Serif CJK TC";
        seal.size = 26;
        seal.width = 96;
        DrawText(cr, kExampleNames[row], 256, y + 5, seal);
        STextStyle note = small;
        note.size = 21 * k;
        // The column right of the seal: 232 pixels from x = 366 to 598. It is narrow, so most of
        // the height that k has to save comes from wrapping here and in the steps.
        note.width = kWidth - 366 - 34;
        const double h = DrawText(cr, t.rows[row], 366, y, note);
        // The 48 is the side of a die, so a short note cannot pull the next row up into these
        // faces.
        y += std::fmax(h, 48.0) + 22 * k;
    }
    y += 6;
    y += DrawText(cr, t.fewDice, 40, y, small) + 26 * k;

    // The leaning die, on a soft band as tall as its text.
    STextStyle lean = small;
    lean.color = kLacquerDark;
    lean.width = kWidth - 96 - 48;
    // The band must lie under the text but needs the text's height, which is known only after
    // drawing. So the text goes into a group that is held back until the band and the die are
    // painted.
    cairo_push_group(cr);
    const double leanHeight = DrawText(cr, t.leaning, 96, y, lean);
    // Popping the group hands over a pattern that this function owns and must destroy.
    cairo_pattern_t* leanText = cairo_pop_group(cr);
    // Reaches 12 pixels beyond the text above and below; the returned value counts the lower 12.
    RoundedRect(cr, 30, y - 12, kWidth - 60, leanHeight + 24, 16);
    SetColor(cr, kGold, 0.25);
    cairo_fill(cr);
    cairo_save(cr);
    // Moves the origin to the die's centre, level with the middle of the text, so that the turn of
    // 0.5 radians, about 29 degrees, is around the die itself. Drawing from -17 with side 34
    // centres the face there.
    cairo_translate(cr, 62, y + leanHeight / 2);
    cairo_rotate(cr, 0.5);
    DieFace(cr, -17, -17, 34, 2);
    // Has to come before the text is painted, or the held-back group would be shifted and turned
    // with the die.
    cairo_restore(cr);
    cairo_set_source(cr, leanText);
    cairo_paint(cr);
    cairo_pattern_destroy(leanText);
    // The lower edge of the band, which HelpPicture compares with the space on the card.
    return y + leanHeight + 12;
}

// Paints the whole picture anew for each size and saves only the accepted one.
bool HelpPicture(const SHelpText& t, const std::string& path)
{
    // Languages with longer words get smaller type until everything fits on the card.
    for (double k = 1.0;; k -= 0.04)
    {
        // A fresh canvas for each try; painting over the last one would leave the larger text
        // showing.
        CCanvas canvas(kWidth, kHeight);
        // Sizes tried are 1.00, 0.96 and so on to 0.72, then 0.68. The last is below 0.7 and is
        // taken whatever its height, which guarantees that the loop ends.
        if (PaintHelp(t, canvas.cr(), k) <= kHeight - 26 || k < 0.7)
        {
            return canvas.Save(path);
        }
    }
}

} // namespace

// Read from the same table as the pictures, so each code returned has a matching name
// "help_CODE.png".
std::vector<std::string> HelpLanguages()
{
    std::vector<std::string> codes;
    for (const SHelpText& t : kTexts)
    {
        codes.push_back(t.code);
    }
    return codes;
}

// The directory must exist already; main creates it before calling this.
bool MakeHelpPictures(const std::string& out)
{
    bool ok = true;
    for (const SHelpText& t : kTexts)
    {
        // The call stands left of && so that it runs even after an earlier failure: one bad file
        // does not stop the others, yet the result stays false.
        ok = HelpPicture(t, out + "/help_" + t.code + ".png") && ok;
    }
    return ok;
}

} // namespace UiGen
