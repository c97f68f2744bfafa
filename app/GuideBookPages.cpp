// The guidebook's chapters and the text of every page. Body texts are drawn in
// 12-point mincho (16 pixels a character) inside (40, 65)–(630, 400); a text
// breaks only at its line feeds, so the lines are laid out here by hand. The
// page buttons take the bottom right corner from y 371.
#include "app/GuideBook.h"

#include "res/AssetIds.h"

namespace {

// Marks the end of a chapter's table. The tables carry no element count: code that walks one goes
// on while an element has a text, an iconCell or an imageId, so the first element with none of the
// three stops it. The page number plays no part in this, since 0 is also the number of a real
// page. Each table must therefore close with this element; without it a walk would read past the
// array, and an element written after it would not be reached. A picture given id 0 would end its
// chapter early in the same way.
constexpr PageElement End() { return PageElement{0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }
// The first text of a page is its header; its place and colour are the page's own.
constexpr PageElement Header(int page, const char* text) {
    // The four coordinates stay 0, so a header takes no part in the hand layout of the texts. The
    // page test takes the first text it meets for a page as that page's header and checks it for
    // GUIDE_FONT_HEADER, so this element has to come before the first Text or Link of its page.
    // Every page below the chapter's page count needs one: kKyougi counts 4 pages and has headers
    // for 0, 1, 2 and 3. The number is repeated in each element, so moving an element to another
    // page means changing it there.
    return PageElement{page, text, GUIDE_FONT_HEADER, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0};
}
// The rectangle is in page pixels and sets limits that the drawn lines must stay within. At 16
// pixels a character, the 21 characters of the first text in kOperation need 336 pixels and run
// from 130 to 466, inside 625. In the lists, green labels and black explanations are two texts
// with the same top, matched line by line: kAnki has nine lines in both, and kBouzu leaves an
// empty label line where an explanation takes two. Rectangles may overlap, as the list down to 366
// and the hint from 296 in kAnki do, so count the lines when adding one.
constexpr PageElement Text(int page, COLORREF colour, int left, int top, int right, int bottom, const char* text) {
    return PageElement{page, text, GUIDE_FONT_BODY, colour, 0, 0, left, top, right, bottom, 0, 0};
}
// Only the upper left corner is given; right and bottom stay 0, and the picture goes onto the page
// pixel for pixel from that corner. The id must not be 0, because with no text beside it the
// element would read as the end of the table. The layout test measures texts and passes over
// pictures, so the room for a picture has to be worked out by hand: in kGenpei the picture at 44
// stands beside a text that starts at 414, which leaves it 370 pixels, and in kKyougi the text at
// 408 leaves 364.
constexpr PageElement Picture(int page, int id, int left, int top) {
    return PageElement{page, nullptr, 0, 0, 0, id, left, top, 0, 0, 0, 0};
}
// A blue line that opens another chapter; its rectangle is also its underline.
constexpr PageElement Link(int page, int left, int top, int right, int bottom, const char* text, int chapter) {
    // The chapter must be one of the ids in GuideChapters, and not 0, which the other makers store
    // for an element that leads nowhere. A click inside the rectangle opens that chapter at page
    // 0, and the back button returns here. The text has no line feed and has to fit in one line:
    // the first link's ten characters take 160 pixels, exactly from 70 to 230. The three links are
    // 18 pixels high and start 28 apart, at 240, 268 and 296, so 10 pixels stay free between one
    // rectangle and the next.
    return PageElement{page, text, GUIDE_FONT_BODY, GUIDE_BLUE, 3, 0, left, top, right, bottom, chapter, 0};
}

// 10: the general chapter.
const PageElement kGeneral[] = {
    Header(0, "百人一首とかるた"),
    Text(0, GUIDE_BLACK, 50, 72, 625, 250,
         "小倉百人一首は、鎌倉時代のはじめに藤原定家が選んだと\n"
         "伝えられる和歌の集まりです。天智天皇から順徳院まで、\n"
         "およそ六百年の間の歌人百人の歌が一首ずつ収められて\n"
         "います。江戸時代には、この百首を札にした歌がるたが\n"
         "正月の遊びとして広まりました。\n"
         "\n"
         "霞野では、百首の札を使った四つのかるた遊びと、歌を\n"
         "覚えるための学習、そして札を読み上げる読み手の役を\n"
         "お楽しみいただけます。くわしくは次の説明をご覧ください。\n"),
    Link(0, 70, 240, 230, 258, "「ゲームの操作方法」", GUIDE_CHAPTER_OPERATION),
    Link(0, 70, 268, 262, 286, "「和歌の暗記の進め方」", GUIDE_CHAPTER_ANKI),
    Link(0, 70, 296, 294, 314, "「和歌の詠み上げの進め方」", GUIDE_CHAPTER_YOMI),
    Text(0, GUIDE_BLACK, 50, 326, 560, 366,
         "源平合戦・ちらし取り・競技かるた・坊主めくりの決まりは、\n"
         "右上のしおりから開けます。\n"),

    Header(1, "札の構成"),
    Picture(1, IDB_GUIDE_READING_CARD, 50, 74),
    Picture(1, IDB_GUIDE_FIELD_CARD, 62, 238),
    Text(1, GUIDE_GREEN, 170, 76, 625, 96, "読み札\n"),
    Text(1, GUIDE_BLACK, 170, 98, 625, 220,
         "歌人の絵と名前、それに歌の全部が書かれた札です。\n"
         "読み手が読み上げるための札で、百枚あります。\n"
         "霞野では、読まれている札が画面右の枠に映ります。\n"),
    Text(1, GUIDE_GREEN, 170, 242, 625, 262, "取り札\n"),
    Text(1, GUIDE_BLACK, 170, 264, 625, 366,
         "下の句だけが、ひらがなで書かれた札です。場に並べて、\n"
         "読まれた歌の取り札を早く押した方が取ります。\n"
         "上の句を聞いたら、下の句の札を探すのがこつです。\n"),

    Header(2, "歌の覚え方"),
    Text(2, GUIDE_BLACK, 50, 72, 625, 366,
         "かるたに強くなる近道は、決まり字を覚えることです。\n"
         "決まり字とは、上の句の初めの何文字かを聞けば、ほかの\n"
         "歌と区別できる、その文字のことです。\n"
         "\n"
         "たとえば「むすめふさほせ」で始まる七首は、初めの一字\n"
         "だけで歌が決まるので「一字決まり」と呼ばれます。\n"
         "札が取られて場から減ると、残った歌の決まり字は短く\n"
         "なっていきます。\n"),
    Text(2, GUIDE_BLUE, 50, 226, 625, 300,
         "画面右上の決まり字ナビゲーターのボタンを押すと、まだ\n"
         "読まれていない歌の決まり字が赤い字で表示されます。\n"),
    Text(2, GUIDE_BLACK, 50, 270, 560, 366,
         "和歌の暗記では、歌の意味を読んだり、読み上げを聞いた\n"
         "りしながら覚え、テストで確かめることができます。\n"),
    End(),
};

// 11: operating the game and the guidebook.
const PageElement kOperation[] = {
    Header(0, "ゲームの操作方法"),
    Picture(0, IDB_GUIDE_HAND, 50, 70),
    Text(0, GUIDE_BLACK, 130, 76, 625, 96, "矢印が指の形に変わる所は、押して選べます。\n"),
    Picture(0, IDB_GUIDE_MARKERS, 50, 108),
    Text(0, GUIDE_BLACK, 130, 106, 625, 146,
         "問いかけの「真」「偽」の横の丸い印を押して答え\n"
         "ます。「真」は「はい」、「偽」は「いいえ」です。\n"),
    Picture(0, IDB_GUIDE_MODE_BUTTON, 50, 150),
    Text(0, GUIDE_BLACK, 150, 158, 625, 210,
         "タイトル画面で遊び方の札を押し、「真」を選ぶと\n"
         "その遊びが始まります。\n"),
    Picture(0, IDB_GUIDE_CHOICES, 50, 224),
    Text(0, GUIDE_BLACK, 160, 224, 625, 262,
         "三択テストでは、Ａ・Ｂ・Ｃのボタンか、キーボード\n"
         "の１・２・３で答えを選びます。\n"),
    Picture(0, IDB_GUIDE_QUIT, 50, 268),
    Text(0, GUIDE_BLACK, 130, 270, 625, 292, "対局中の終了ボタンで、タイトル画面へ戻ります。\n"),
    Picture(0, IDB_GUIDE_CAPTION, 50, 308),
    Text(0, GUIDE_BLACK, 210, 302, 560, 366,
         "画面上端のボタンは閉じる・最小化・ヘルプ・\n"
         "決まり字ナビゲーター・音声・読み札の絵・\n"
         "音楽・はらい手の切り替えです。\n"),

    Header(1, "虎の巻の操作方法"),
    Picture(1, IDB_GUIDE_CLOSE, 50, 70),
    Text(1, GUIDE_BLACK, 120, 72, 625, 112,
         "右上の×印で虎の巻を閉じます。もう一度ヘルプを\n"
         "押すと、そのときの画面の説明が開きます。\n"),
    Picture(1, IDB_GUIDE_TABS, 50, 122),
    Text(1, GUIDE_BLACK, 160, 126, 625, 184,
         "右上のしおりを押すと、その章の最初のページが\n"
         "開きます。霞野・源平合戦・ちらし取り・競技かる\n"
         "た・坊主めくりの五つの章があります。\n"),
    Picture(1, IDB_GUIDE_PREV, 56, 190),
    Picture(1, IDB_GUIDE_NEXT, 80, 190),
    Text(1, GUIDE_BLACK, 120, 192, 625, 232,
         "見出しの横で矢印が点滅しているときは、前や次の\n"
         "ページがあります。矢印を押すとページをめくります。\n"),
    Picture(1, IDB_GUIDE_BACK, 56, 244),
    Text(1, GUIDE_BLACK, 120, 246, 625, 266, "前に見ていたページへ戻ります。\n"),
    Picture(1, IDB_GUIDE_PAGE, 56, 280),
    Text(1, GUIDE_BLACK, 120, 282, 625, 302, "次のページへ進みます。最後のページでは押せません。\n"),
    Text(1, GUIDE_BLUE, 50, 318, 560, 366,
         "青い下線の付いた文字を押すと、その説明のページへ\n"
         "移ります。\n"),
    End(),
};

// 12: 和歌の暗記.
const PageElement kAnki[] = {
    Header(0, "和歌の暗記の進め方"),
    Text(0, GUIDE_BLACK, 50, 70, 625, 112,
         "学習で歌を覚え、六つのテストで覚えたかを確かめます。\n"
         "左下のボタンで、学習とテストを切り替えます。\n"),
    Text(0, GUIDE_GREEN, 50, 116, 170, 366,
         "学　習\n"
         "歌番順\n"
         "三　択\n"
         "一文字\n"
         "三文字\n"
         "七文字\n"
         "決まり字\n"
         "決字変化\n"
         "終　了\n"),
    Text(0, GUIDE_BLACK, 150, 116, 625, 366,
         "歌を選ぶと、作者・決まり字・歌・大意が出ます。\n"
         "番号の範囲を選び、順に出題。下の句の頭一字を答えます。\n"
         "三つの下の句から正しいものをＡ・Ｂ・Ｃで選びます。\n"
         "上の句を聞き、下の句の初めの一文字を答えます。\n"
         "下の句の初めの三文字を答えます。\n"
         "下の句の初めの七文字を答えます。\n"
         "上の句の決まり字を答えます。\n"
         "札を場から外し、決まり字の変わり方を調べます。\n"
         "タイトル画面へ戻ります。\n"),
    Text(0, GUIDE_BLUE, 50, 296, 560, 366,
         "答えはかなで入力するか、画面のかなキーで押します。\n"
         "成績をファイルに残すと、苦手な歌が多く出題されます。\n"),
    End(),
};

// 13: 和歌の詠み上げ.
const PageElement kYomi[] = {
    Header(0, "和歌の詠み上げの進め方"),
    Text(0, GUIDE_BLACK, 50, 70, 625, 112,
         "お手元のかるたで遊ぶときの読み手になります。序歌の\n"
         "あと、百首を切り混ぜた順に読み上げます。\n"),
    Text(0, GUIDE_GREEN, 50, 116, 170, 366,
         "詠上(簡易)\n"
         "詠上(競技)\n"
         "PLAY\n"
         "PAUSE・STOP\n"
         "PREV・NEXT\n"
         "自動詠上\n"
         "秒待ち\n"
         "シ-クレｯト\n"
         "切り直し\n"
         "リセット\n"
         "終　了\n"),
    Text(0, GUIDE_BLACK, 170, 116, 625, 366,
         "一首ずつ、上の句と下の句を続けて読みます。\n"
         "下の句に続けて次の上の句を読み、そこで止まります。\n"
         "押すたびに次の歌を読みます。\n"
         "読み上げを一時止め、または止めます。\n"
         "読む順番を一つ戻し、または進めます。\n"
         "すべての歌を、決めた間を置いて順に読みます。\n"
         "自動で読む間を、十秒から百八十秒で選びます。\n"
         "次に読む歌を秘密にします。\n"
         "札を切り直し、新しい読み順にします。\n"
         "読み上げを最初の状態に戻します。\n"
         "タイトル画面へ戻ります。\n"),
    End(),
};

// 14: a page about an online ranking that this game does not have; nothing leads here.
const PageElement kRanking[] = {
    Header(0, "ネットランキング"),
    Picture(0, IDB_GUIDE_RANKING, 50, 74),
    Text(0, GUIDE_BLACK, 230, 76, 625, 200,
         "成績をインターネット上のランキング\n"
         "に登録する機能は、この版にはありま\n"
         "せん。成績は各遊びのランキングに\n"
         "記録されます。\n"),
    End(),
};

// 20: 源平合戦.
const PageElement kGenpei[] = {
    Header(0, "源平合戦の進め方"),
    Text(0, GUIDE_BLACK, 50, 70, 625, 366,
         "源平合戦は、源氏と平家の二組に分かれて札を取り合う、\n"
         "家庭で親しまれてきた遊び方です。霞野では、あなたが\n"
         "源氏、コンピューターが平家になります。\n"
         "\n"
         "１　相手の強さを初級から天皇までの五つから選びます。\n"
         "２　百枚から五十枚を選び、二十五枚ずつ配ります。\n"
         "３　自分の札は、押したまま動かして並べ替えられます。\n"
         "　　並べ終わったら「真」の印を押します。\n"
         "４　五分間の暗記時間に、札の並びを覚えます。\n"
         "　　「真」の印を押すと、すぐに始まります。\n"
         "５　百首が順に読まれます。読まれた歌の取り札を、\n"
         "　　相手より早く押して取ります。\n"),

    Header(1, "札の並べ方"),
    Picture(1, IDR_IMG_GUIDE_TEAMS, 44, 70),
    Text(1, GUIDE_BLACK, 414, 72, 625, 366,
         "上が相手の陣、下が\n"
         "自分の陣です。\n"
         "\n"
         "取りやすい所に、よく\n"
         "知っている札や、一字\n"
         "決まりの札を置くと\n"
         "よいでしょう。\n"
         "\n"
         "相手の陣の札を取る\n"
         "と、自分の札を一枚\n"
         "相手に送れます。\n"),
    Text(1, GUIDE_BLUE, 50, 336, 560, 366, "場にない歌（空札）が読まれることもあります。\n"),

    Header(2, "送り札と勝ち負け"),
    Text(2, GUIDE_GREEN, 50, 72, 170, 92, "送り札\n"),
    Text(2, GUIDE_BLACK, 170, 72, 625, 140,
         "相手の陣の札を取ったときは、自分の札を一枚選\n"
         "んで相手に送ります。相手に自分の陣の札を取ら\n"
         "れたときは、相手から一枚送られてきます。\n"),
    Text(2, GUIDE_GREEN, 50, 156, 170, 176, "お手つき\n"),
    Text(2, GUIDE_BLACK, 170, 156, 625, 224,
         "読まれた歌と違う札に触れるとお手つきです。お\n"
         "手つきをした方は、相手から札を一枚送られます。\n"
         "空札が読まれたときも同じです。\n"),
    Text(2, GUIDE_GREEN, 50, 240, 170, 260, "勝ち負け\n"),
    Text(2, GUIDE_BLACK, 170, 240, 625, 290,
         "自分の陣の札を先になくした方の勝ちです。対局\n"
         "の結果は、ランキングに記録されます。\n"),
    End(),
};

// 30: ちらし取り.
const PageElement kTirasi[] = {
    Header(0, "ちらし取りの進め方"),
    Text(0, GUIDE_BLACK, 50, 70, 625, 240,
         "百枚の取り札をすべて表にして場に散らし、読まれた歌の\n"
         "札を探して取り合う遊び方です。陣の区別はありません。\n"
         "相手の強さを選び、暗記時間のあとに読み上げが始まります。\n"
         "コンピューターも、場の上に手を動かして札を探します。\n"),
    Text(0, GUIDE_GREEN, 50, 150, 170, 366,
         "お手つき\n"
         "\n"
         "\n"
         "勝ち負け\n"),
    Text(0, GUIDE_BLACK, 170, 150, 625, 366,
         "違う札に触れると、取った札を一枚、場の中央に\n"
         "出します。中央にたまった札は、次に札を取った\n"
         "方がまとめてもらえます。\n"
         "百枚がすべて取られたとき、多く取った方の勝ち\n"
         "です。\n"),
    Text(0, GUIDE_BLUE, 50, 300, 560, 366,
         "下の句の初めのかなを手がかりに探すと見つけやすく\n"
         "なります。\n"),
    End(),
};

// 40: 競技かるた.
const PageElement kKyougi[] = {
    Header(0, "競技かるたの進め方"),
    Text(0, GUIDE_BLACK, 50, 70, 625, 366,
         "競技かるたは、競技の決まりにならって一対一で札を取り\n"
         "合う遊び方です。源平合戦と同じように二十五枚ずつの札\n"
         "を自分の陣に並べますが、次の点が違います。\n"
         "\n"
         "・暗記時間は十五分です。\n"
         "・初めに序歌が読まれ、その下の句はもう一度読まれます。\n"
         "・その後は、前の歌の下の句に続けて次の歌の上の句が\n"
         "　読まれます。下の句の間に、次の歌に備えましょう。\n"
         "・読みの間は短く、すばやい取りが求められます。\n"
         "・お手つきの決まりが源平合戦と違います。\n"),

    Header(1, "陣の構え"),
    Picture(1, IDR_IMG_GUIDE_COMPETITION, 44, 70),
    Text(1, GUIDE_BLACK, 408, 72, 625, 366,
         "自分の陣は手前の三段、\n"
         "相手の陣は向こうの三段\n"
         "です。\n"
         "\n"
         "左右に決まり字の短い\n"
         "札を分けて置くと、\n"
         "手の動きが少なくて\n"
         "すみます。\n"),
    Text(1, GUIDE_BLUE, 50, 336, 560, 366, "並べ替えは、札を押したまま動かして行います。\n"),

    Header(2, "お手つきと送り札"),
    Text(2, GUIDE_BLACK, 50, 70, 625, 366,
         "読まれた歌と違う札に触れるとお手つきです。\n"
         "\n"
         "・読まれた札が場にないとき（空札）や、触れた札と\n"
         "　違う側の陣にあるときは、相手から一枚送られます。\n"
         "・読まれた札と同じ側の陣の札に触れたときは、\n"
         "　送り札はありません。\n"
         "\n"
         "相手の陣の札を取ったときは、自分の札を一枚選んで\n"
         "送ります。自分の陣の札を先になくした方の勝ちです。\n"),

    Header(3, "はらい手"),
    Text(3, GUIDE_BLACK, 50, 70, 625, 366,
         "画面上端のはらい手ボタンを入れると、札を押すかわりに、\n"
         "マウスをすばやく払うように動かして札を取れます。動きが\n"
         "いちばん速かった所の札が取られ、近くの札は飛ばされます。\n"
         "\n"
         "はらい手が入っていると、対局の前に練習ができます。\n"
         "練習では、あなたが払う速さを測り、どれくらいの速さで\n"
         "札が取れるかを決めます。お手本を見てから、左の枠から\n"
         "右の札へ向かって、すばやく払ってください。\n"
         "\n"
         "コンピューターの取りも、はらい手で表示されます。\n"),
    End(),
};

// 50: 坊主めくり.
const PageElement kBouzu[] = {
    Header(0, "坊主めくりの遊び方"),
    Text(0, GUIDE_BLACK, 50, 70, 625, 130,
         "歌は読まずに、絵札の絵柄で競う遊びです。裏返した百枚の\n"
         "札を二つの山に分け、あなたとコンピューターが交互に、\n"
         "好きな山から一枚ずつめくります。\n"),
    Text(0, GUIDE_GREEN, 50, 134, 170, 366,
         "男の人\n"
         "坊主\n"
         "\n"
         "姫\n"
         "天皇\n"),
    Text(0, GUIDE_BLACK, 150, 134, 625, 366,
         "めくった札を自分の手札にします。\n"
         "手札をすべて、坊主の札と一緒に場の中央に\n"
         "出さなければなりません。\n"
         "手札にして、もう一枚めくります。\n"
         "場の中央にたまった札を、すべてもらえます。\n"),
    Text(0, GUIDE_BLUE, 50, 250, 560, 366,
         "百枚をすべてめくり終えたとき、手札の多い方の\n"
         "勝ちです。\n"),
    End(),
};

}  // namespace

// Each row gives a chapter's id, title, number of pages and table. The page count is written by
// hand and must equal the number of headers in the table: the last page follows from it, so a
// request for page 9 of the three pages of GUIDE_CHAPTER_GENPEI ends at page 2. A missing row
// would be filled with zeros and leave a null table, while one too many does not compile. The page
// test lists the expected counts in this same order, so a new chapter or page has to be entered
// there too.
const GuideChapter GuideChapters[GUIDE_CHAPTER_COUNT] = {
    {GUIDE_CHAPTER_GENERAL, "霞野 虎の巻", 3, kGeneral},
    {GUIDE_CHAPTER_OPERATION, "霞野 虎の巻", 2, kOperation},
    {GUIDE_CHAPTER_ANKI, "和歌の暗記 虎の巻", 1, kAnki},
    {GUIDE_CHAPTER_YOMI, "詠み上げ 虎の巻", 1, kYomi},
    {GUIDE_CHAPTER_RANKING, "ネットランキング", 1, kRanking},
    {GUIDE_CHAPTER_GENPEI, "源平合戦 虎の巻", 3, kGenpei},
    {GUIDE_CHAPTER_TIRASI, "ちらし取り 虎の巻", 1, kTirasi},
    {GUIDE_CHAPTER_KYOUGI, "競技かるた虎の巻", 4, kKyougi},
    {GUIDE_CHAPTER_BOUZU, "坊主めくり虎の巻", 1, kBouzu},
};
