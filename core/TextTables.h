// The game's fixed texts and server paths, by number or by name. Each source
// file that includes this holds its own copy (const at namespace scope); texts
// are read as [entry][Lib::langue] and only language 0 is filled.
#pragma once

#include <cstdlib>
#include <string>

// Settings of the game server link, read at each use. The environment
// overrides them for tests and local runs.

// The game server's base URL: scheme, host and port, no path and no trailing
// slash; every request path begins with "/".
inline std::string serverBaseUrl() {
    // The returned pointer is null when the variable is unset and otherwise refers to storage
    // owned by the C runtime, which a later change of the environment may invalidate. The result
    // is therefore copied into a string before returning, and callers may keep it as long as they
    // like.
    const char* url = std::getenv("COURIER_SERVER_URL");
    // The null test must come before the dereference. A variable that is set but empty counts as
    // unset and gives the local default. The value is used exactly as found, with nothing trimmed
    // or validated: since every path starts with a slash, an override ending in one would produce
    // a double slash in front of "register/".
    return url && *url ? std::string(url) : std::string("http://127.0.0.1:9013");
}

// The password given to accounts that the platform login hands over. It is a
// password: it goes to the server and the protected store, never to a log.
inline std::string platformLoginPassword() {
    // Nothing is cached, so a changed environment takes effect at the next call.
    // TestController::setLogin calls this once per handed-over name and stores the result in
    // Lib::txt_Password, where it stays until a form overwrites it.
    const char* password = std::getenv("COURIER_PLATFORM_PASSWORD");
    // As with the base URL, an empty variable falls back to the default. The length isn't checked
    // here, and setLogin doesn't pass through the form checks either. An override shorter than six
    // bytes would thus be accepted here, yet a player couldn't type it into the login form,
    // because loginSubmit refuses passwords below that length.
    return password && *password ? std::string(password) : std::string("482915");
}

// One text per line, whole, so each can be checked as it stands.
// clang-format off

// Message texts of dialogs, notices and labels. Some texts appear under two
// numbers (13/56, 32/105, 39/46, 69/72); callers rely on each number.
constexpr const char* msgText[132][2] = {
    /*   0 */ {"没有空闲的快递员是否购买快递员？", ""},
    /*   1 */ {"好友车位已满是否加好友？", ""},
    /*   2 */ {"钞票不足，请充值！", ""},
    /*   3 */ {"开启航线失败！", ""},
    /*   4 */ {"请求好友成功！等待对方通过验证！", ""},
    /*   5 */ {"通过好友请求成功!", ""},
    /*   6 */ {"请求好友失败！", ""},
    /*   7 */ {"通过好友失败！", ""},
    /*   8 */ {"开启路线成功！", ""},
    /*   9 */ {"取消路线成功！", ""},
    /*  10 */ {"取消路线失败！", ""},
    /*  11 */ {"已到达", ""},
    /*  12 */ {"待发", ""},
    /*  13 */ {"购买成功！", ""},
    /*  14 */ {"用户名密码不能为空", ""},
    /*  15 */ {"两次密码不一致", ""},
    /*  16 */ {"注册成功！", ""},
    /*  17 */ {"注册失败", ""},
    /*  18 */ {"是否花", ""},
    /*  19 */ {"钞票给该快递员喷图?", ""},
    /*  20 */ {"更换喷图成功！", ""},
    /*  21 */ {"更换喷图失败！", ""},
    /*  22 */ {"食物不足，请购买食物！", ""},
    /*  23 */ {"距离太远，请购买行走能力能强的快递员", ""},
    /*  24 */ {"解锁更多的快递员和建筑，\n解锁更多的新任务等待完成!", ""},
    /*  25 */ {"是否加速？", ""},
    /*  26 */ {"5级前免费加速", ""},
    /*  27 */ {"加速失败！", ""},
    /*  28 */ {"是否加为好友？", ""},
    /*  29 */ {"快递员升级可以提高收入和速度", ""},
    /*  30 */ {"购买成功！\n已放入背包中，请到背包中使用！", ""},
    /*  31 */ {"快递员等级不能超过主角等级", ""},
    /*  32 */ {"快递员经验不足,无法升级\n可通过行走增加快递员的经验\n或在商店中购买升级卡片物品可直接升级", ""},
    /*  33 */ {"需要同名卡片", ""},
    /*  34 */ {"快递员升级成功\n路线经验+10%\n路线银币收入+50%", ""},
    /*  35 */ {"出售失败!", ""},
    /*  36 */ {"该用户已存在", ""},
    /*  37 */ {"用户名或密码错误！", ""},
    /*  38 */ {"物品使用成功！", ""},
    /*  39 */ {"使用失败！", ""},
    /*  40 */ {"免费", ""},
    /*  41 */ {"是否替换为免费喷图？", ""},
    /*  42 */ {"钞票给停车位喷图吗？", ""},
    /*  43 */ {"本次抽奖花费", ""},
    /*  44 */ {"本次抽奖免费", ""},
    /*  45 */ {"使用成功！", ""},
    /*  46 */ {"使用失败！", ""},
    /*  47 */ {"出售该物品获得", ""},
    /*  48 */ {"银币", ""},
    /*  49 */ {"出售成功", ""},
    /*  50 */ {"出售失败", ""},
    /*  51 */ {"购买钞票成功", ""},
    /*  52 */ {"购买钞票失败", ""},
    /*  53 */ {"确定花%d银币购买%d食物吗？", ""},
    /*  54 */ {"是否花%d钞票购买?", ""},
    /*  55 */ {"是否花%d银币购买?", ""},
    /*  56 */ {"购买成功！", ""},
    /*  57 */ {"购买失败！", ""},
    /*  58 */ {"加载失败！请重试", ""},
    /*  59 */ {"离下次免费抽奖还剩", ""},
    /*  60 */ {"钞票", ""},
    /*  61 */ {"联网失败，请重试！", ""},
    /*  62 */ {"购买成功！新城市已开启", ""},
    /*  63 */ {"该城市未开启，是否购买?", ""},
    /*  64 */ {"人物等级到%d级解锁", ""},
    /*  65 */ {"确定花%d钞票兑换%d银币吗？", ""},
    /*  66 */ {"该快递员正在使用中，请先取消路线再出售！", ""},
    /*  67 */ {"是否出售%s，出售获得%d银币！", ""},
    /*  68 */ {"输入不能为空", ""},
    /*  69 */ {"是否通过该好友请求？", ""},
    /*  70 */ {"拒绝好友成功！", ""},
    /*  71 */ {"拒绝好友失败", ""},
    /*  72 */ {"是否通过该好友请求？", ""},
    /*  73 */ {"删除好友成功！", ""},
    /*  74 */ {"删除好友失败！", ""},
    /*  75 */ {"字数超过长度！", ""},
    /*  76 */ {"发送成功！", ""},
    /*  77 */ {"发送失败！", ""},
    /*  78 */ {"你的好友%s向你索取%s", ""},
    /*  79 */ {"你的好友%s赠送给你%s快去查看吧！", ""},
    /*  80 */ {"向好友索取成功！", ""},
    /*  81 */ {"向好友索取失败", ""},
    /*  82 */ {"赠送好友成功！", ""},
    /*  83 */ {"赠送好友失败！", ""},
    /*  84 */ {"请选择要索取该物品的好友！", ""},
    /*  85 */ {"请选择赠送该物品的好友", ""},
    /*  86 */ {"请选择好友", ""},
    /*  87 */ {"来自：%s\n\n%s\n\n%s", ""},
    /*  88 */ {"发送给：", ""},
    /*  89 */ {"有好友向你索取东西，快去信箱看看吧！", ""},
    /*  90 */ {"有好友赠送你东西，快去信箱看看吧！", ""},
    /*  91 */ {"你与好友家距离太远，请选择和路线距离匹配的快递员！", ""},
    /*  92 */ {"删除失败！", ""},
    /*  93 */ {"删除成功！", ""},
    /*  94 */ {"出售该建筑获得100银币，是否出售？", ""},
    /*  95 */ {"没有可用的空地，请开启新城市！", ""},
    /*  96 */ {"你是vip%d还有%d次免费抽奖", ""},
    /*  97 */ {"删除好友所有和该好友有关的路线都将取消，\n确定删除好友吗？", ""},
    /*  98 */ {"注册失败请重新注册", ""},
    /*  99 */ {"背景音乐", ""},
    /* 100 */ {"音  效", ""},
    /* 101 */ {"加速需花费%d钞票", ""},
    /* 102 */ {"%s任务已完成!", ""},
    /* 103 */ {"任务完成！", ""},
    /* 104 */ {"奖励：", ""},
    /* 105 */ {"快递员经验不足,无法升级\n可通过行走增加快递员的经验\n或在商店中购买升级卡片物品可直接升级", ""},
    /* 106 */ {"快递员等级不能大于人物等级\n请先升级人物等级！", ""},
    /* 107 */ {"给快递员喷图可以使该路线的行走经验提高20%", ""},
    /* 108 */ {"新解锁的建筑", ""},
    /* 109 */ {"新解锁的快递员", ""},
    /* 110 */ {"银币不足!请充值！", ""},
    /* 111 */ {"密码长度不够", ""},
    /* 112 */ {"本级任务:\n", ""},
    /* 113 */ {"确定取消路线吗？", ""},
    /* 114 */ {"详细信息：", ""},
    /* 115 */ {"领取活动奖励成功！", ""},
    /* 116 */ {"你是vip%d还有%d次免费加速", ""},
    /* 117 */ {"联网失败，请点击确定重试！", ""},
    /* 118 */ {"没搜索到任何相关用户", ""},
    /* 119 */ {"名字长度不够！", ""},
    /* 120 */ {"(请到【背包】中查看)", ""},
    /* 121 */ {"(请到【我的快递】中查看)", ""},
    /* 122 */ {"该停车位路线已被好友开启！\n或好友家没有可用停船位", ""},
    /* 123 */ {"该好友可用停车位为0\n请选择其它好友", ""},
    /* 124 */ {"该路线已被好友取消", ""},
    /* 125 */ {"你是vip%d,离过期时间还剩%s\n是否购买vip卡片？", ""},
    /* 126 */ {"你不是vip\n是否购买vip卡片？", ""},
    /* 127 */ {"城市建设度越高，路线获得的收入越高\n可以通过建设建筑或者给停车位喷图来增加城市建设度", ""},
    /* 128 */ {"没有任何物品，可以通过物品商店购买物品", ""},
    /* 129 */ {"您的版本过老,请下载新版本", ""},
    /* 130 */ {"只有2级vip以上才能购买", ""},
    /* 131 */ {"只有抽奖才能抽到", ""},
};

// One bubble text per step of the new-player guide.
constexpr const char* guideText[22][2] = {
    /*  0 */ {"欢迎来到Velora!在这里打造你的Velora", ""},
    /*  1 */ {"这是你的停车位，点击空闲的停车位，开拓你的新路线吧！", ""},
    /*  2 */ {"停车位设完成需要一段时间，点击停车位可以给停车位加速", ""},
    /*  3 */ {"点击确定给快递员加速", ""},
    /*  4 */ {"停车位已经建设完成，点击停车位查看快递员与路线间的信息", ""},
    /*  5 */ {"行动时间、获得的收入和经验、消耗的食物取决于快递员的属性、你和好友的路线距离。而硬币的收入和获得的经验还和基地建设度有关！", ""},
    /*  6 */ {"这是你跟好友家的距离，只有具备该行动能力的快递员才能开通停车位", ""},
    /*  7 */ {"这是你的快递员能行动的最大路线距离,只有和路线距离相同的好友开启停车位才能获得最大的硬币和经验收益", ""},
    /*  8 */ {"这是快递员行动需消耗的食物、以及获得的硬币收入、经验收入", ""},
    /*  9 */ {"好了，现在点击【开启航线】按钮，准备行动吧!", ""},
    /* 10 */ {"点击确定按钮", ""},
    /* 11 */ {"红色旗子代表你主动的停车位、绿色旗子代表好友开启的停车位(好友在你家开启停车位，你可以获得航线1/3的收入)", ""},
    /* 12 */ {"点击快递员开始行动", ""},
    /* 13 */ {"快递员到达好友家需要一段时间，点击停车位打开航线信息界面给快递员加速", ""},
    /* 14 */ {"点击【加速】按钮给快递员加速", ""},
    /* 15 */ {"点击【确定】按钮给快递员加速！", ""},
    /* 16 */ {"你的快递员已经到达好友家，点击停车位打开行动信息界面", ""},
    /* 17 */ {"点击拜访去好友家", ""},
    /* 18 */ {"这是好友家,点击到达的快递员可以获得本次行动的收入和经验，另外每次行动的快递员也会获得一定的经验", ""},
    /* 19 */ {"点击【食物】图标，让快递员回家", ""},
    /* 20 */ {"点击【回家】按钮", ""},
    /* 21 */ {"点击地基建设建筑、建设建筑可以增加基地建设度.基地建设度越高出行的收入越多\n恭喜你已经基本掌握的快递技巧，奖励20钞票、20000银币、5000食物，继续你的旅程吧！", ""},
};

// Row titles of the route information panel.
constexpr const char* routeTitle[10][2] = {
    /* 0 */ {"快递员", ""},
    /* 1 */ {"出发地", ""},
    /* 2 */ {"目的地", ""},
    /* 3 */ {"距离", ""},
    /* 4 */ {"票价", ""},
    /* 5 */ {"载货量", ""},
    /* 6 */ {"耗费物资", ""},
    /* 7 */ {"收入", ""},
    /* 8 */ {"行走时间", ""},
    /* 9 */ {"EXP收入", ""},
};

// Header row of the ranking list: [ranking kind][column][language].
constexpr const char* topTitle[5][4][2] = {
    /* 0 */ {{"", ""}, {"姓名", ""}, {"昨日收入", ""}, {"奖励", ""}},
    /* 1 */ {{"", ""}, {"姓名", ""}, {"今日收入", ""}, {"", ""}},
    /* 2 */ {{"", ""}, {"姓名", ""}, {"钞票", ""}, {"", ""}},
    /* 3 */ {{"", ""}, {"姓名", ""}, {"银币", ""}, {"", ""}},
    /* 4 */ {{"", ""}, {"姓名", ""}, {"等级", ""}, {"", ""}},
};

// Request paths, appended to the server's base URL before their parameters.
constexpr const char* path_createdock = "/createdock/";
// The constants stand in the same order as the entries of requestPaths: path_createdock is entry
// 0, this one entry 1, and so on down to entry 56. Inserting a path in the middle of the table
// shifts the number of every later entry, so code that indexes it would silently request something
// else; adding at the end keeps the numbers.
constexpr const char* path_createroute = "/createroute/";
constexpr const char* path_shipstart = "/shipstart/";
// The one path here without a trailing slash, so code that appends parameters can't assume there
// is one. It is also step 2 of both first-load chains, which means that adding a slash here would
// change those requests as well.
constexpr const char* path_ishop = "/ishop";
// URL paths are case-sensitive in general, so the capital in the middle is part of the request.
// The same goes for the other mixed-case texts below, such as buyBuild and getBigAward.
constexpr const char* path_cancelRoute = "/cancelRoute/";
// Each source file has its own copy of these pointers, and equal literals in different files may
// have different addresses. A path passed between files has to be compared by its characters, not
// by its pointer.
constexpr const char* path_shipincome = "/shipincome/";
constexpr const char* path_buildincome = "/buildincome/";
// The closing slash keeps this text from being a prefix of the six others that begin with "/buy",
// from buyBuild to buysliver. A prefix test without the slash would match all of them.
constexpr const char* path_buy = "/buy/";
constexpr const char* path_recommend = "/recommend/";
constexpr const char* path_apply = "/apply/";
// Ends like path_recommend but has an underscore before that word instead of a slash, so a search
// for the whole text "/recommend/" doesn't find it here.
constexpr const char* path_msg_friend_recommend = "/msg_friend_recommend/";
constexpr const char* path_search = "/search/";
constexpr const char* path_agree = "/agree/";
constexpr const char* path_reject = "/reject/";
constexpr const char* path_delfriend = "/delfriend/";
constexpr const char* path_updateroute = "/updateroute/";
constexpr const char* path_buyBuild = "/buyBuild/";
constexpr const char* path_route_accelerate = "/route_accelerate/";
// Differs from the next path only by "ing". They are separate requests, entries 18 and 19, and
// because both are plain strings the compiler can't notice when one is used for the other.
constexpr const char* path_build_accelerate = "/build_accelerate/";
constexpr const char* path_building_accelerate = "/building_accelerate/";
constexpr const char* path_dock_accelerate = "/dock_accelerate/";
// This path and the next two put an underscore after "build", while path_buildincome above has
// none. Building a path from a common prefix would therefore miss one or the other; use the
// constants whole.
constexpr const char* path_build_edit = "/build_edit/";
constexpr const char* path_build_sale = "/build_sale/";
constexpr const char* path_build_up = "/build_up/";
constexpr const char* path_sellship = "/sellship/";
constexpr const char* path_buystuff = "/buystuff/";
constexpr const char* path_usestuff = "/usestuff/";
constexpr const char* path_sellstuff = "/sellstuff/";
constexpr const char* path_buygold = "/buygold/";
constexpr const char* path_buystone = "/buystone/";
constexpr const char* path_buyoil = "/buyoil/";
// The literal is what goes to the server. Renaming the constant affects only this program, but
// respelling the text asks for a different path. That holds equally for unLockScence and readed
// below.
constexpr const char* path_buysliver = "/buysliver/";
constexpr const char* path_unLockScence = "/unLockScence/";
constexpr const char* path_upuser = "/upuser/";
// Not a variant chosen by a parameter but a path of its own, entry 34 next to path_upuser at 33.
// The slash after "upuser" is what tells the two apart in a prefix comparison.
constexpr const char* path_upuser2 = "/upuser2/";
constexpr const char* path_getuserinfo = "/getuserinfo/";
constexpr const char* path_drawship = "/drawship/";
constexpr const char* path_drawdock = "/drawdock/";
constexpr const char* path_upgradeship = "/upgradeship/";
// Used in three tables: entry 39 of requestPaths and step 3 of both loginSteps and registerSteps.
// All three take the constant, so editing the text here changes them together.
constexpr const char* path_getBigAward = "/getBigAward/";
// Without "Big" this is entry 40 and belongs to neither first-load chain; mixing up the two would
// change the last step of the first load.
constexpr const char* path_getAward = "/getAward/";
constexpr const char* path_sendmessage = "/sendmessage/";
constexpr const char* path_getmessage = "/getmessage/";
constexpr const char* path_delmessage = "/delmessage/";
constexpr const char* path_seekstuff = "/seekstuff/";
constexpr const char* path_givestuff = "/givestuff/";
constexpr const char* path_readed = "/readed/";
constexpr const char* path_editheadimg = "/editheadimg/";
constexpr const char* path_itop = "/itop/";
constexpr const char* path_dailytop = "/dailytop/";
constexpr const char* path_givetopbyrank = "/givetopbyrank/";
// Separate from path_register, which is the one that opens registerSteps. The two share their
// first nine characters, so a comparison has to include what follows "/register".
constexpr const char* path_registerFromGuest = "/registerFromGuest/";
// Entry 52 of requestPaths and step 0 of registerSteps. TestController::sendRegistration writes
// the same text as a literal, so that call doesn't follow a change made here.
constexpr const char* path_register = "/register/";
constexpr const char* path_change2vip = "/change2vip/";
constexpr const char* path_process = "/process/";
constexpr const char* path_iactivitylist = "/iactivitylist/";
// The last entry, number 56. requestPaths is declared with a fixed size of 57: one more
// initializer without a larger size fails to compile, but one fewer compiles and leaves a null
// pointer at the end, which a loop over the table would hand on as a path. Change the size and the
// list together.
constexpr const char* path_giveactivity = "/giveactivity/";

// The same paths in table order.
constexpr const char* requestPaths[57] = {
    path_createdock, path_createroute, path_shipstart, path_ishop,
    path_cancelRoute, path_shipincome, path_buildincome, path_buy,
    path_recommend, path_apply, path_msg_friend_recommend, path_search,
    path_agree, path_reject, path_delfriend, path_updateroute,
    path_buyBuild, path_route_accelerate, path_build_accelerate, path_building_accelerate,
    path_dock_accelerate, path_build_edit, path_build_sale, path_build_up,
    path_sellship, path_buystuff, path_usestuff, path_sellstuff,
    path_buygold, path_buystone, path_buyoil, path_buysliver,
    path_unLockScence, path_upuser, path_upuser2, path_getuserinfo,
    path_drawship, path_drawdock, path_upgradeship, path_getBigAward,
    path_getAward, path_sendmessage, path_getmessage, path_delmessage,
    path_seekstuff, path_givestuff, path_readed, path_editheadimg,
    path_itop, path_dailytop, path_givetopbyrank, path_registerFromGuest,
    path_register, path_change2vip, path_process, path_iactivitylist,
    path_giveactivity,
};

// Paths of the first-load chain, step 0 to 3, after a login and after a
// registration or guest start.
constexpr const char* loginSteps[4] = {"/login/", "/ifriend/", path_ishop, path_getBigAward};
// Differs from loginSteps only in step 0, where an account is registered instead of logged in;
// steps 1 to 3 are the same requests in the same order. For example, step 2 is the shop path in
// both. A step added to one chain has to be added to the other if step numbers are to keep their
// shared meaning. "/login/" and "/ifriend/" are written out in these chains and have no entry in
// requestPaths, so looking them up there finds nothing.
constexpr const char* registerSteps[4] = {path_register, "/ifriend/", path_ishop, path_getBigAward};

// Gold packs of the host's text-message payment: billing code, billing
// account, pack name, gold, a small count, price in yuan. The library reads
// no column; the billing values are placeholders that the operator's real
// codes replace in the host build.
constexpr const char* payItem[23][6] = {
    /*  0 */ {"0000000000000000000000000000000000000000000000000000000000000000000001",
            "000000000000", "一小堆钞票", "10", "4", "0.1"},
    /*  1 */ {"0000000000000000000000000000000000000000000000000000000000000000000002",
            "000000000000", "一堆钞票", "50", "2", "0.5"},
    /*  2 */ {"0000000000000000000000000000000000000000000000000000000000000000000003",
            "000000000000", "一小袋钞票", "100", "6", "1"},
    /*  3 */ {"0000000000000000000000000000000000000000000000000000000000000000000004",
            "000000000000", "一袋钞票", "200", "8", "2"},
    /*  4 */ {"0000000000000000000000000000000000000000000000000000000000000000000005",
            "000000000000", "一篮钞票", "300", "10", "3"},
    /*  5 */ {"0000000000000000000000000000000000000000000000000000000000000000000006",
            "000000000000", "一桶钞票", "400", "12", "4"},
    /*  6 */ {"0000000000000000000000000000000000000000000000000000000000000000000007",
            "000000000000", "一小箱钞票", "500", "16", "5"},
    /*  7 */ {"0000000000000000000000000000000000000000000000000000000000000000000008",
            "000000000000", "一箱钞票", "600", "16", "6"},
    /*  8 */ {"0000000000000000000000000000000000000000000000000000000000000000000009",
            "000000000000", "一个钞票礼包", "700", "16", "7"},
    /*  9 */ {"0000000000000000000000000000000000000000000000000000000000000000000010",
            "000000000000", "一个大钞票礼包", "800", "16", "8"},
    /* 10 */ {"0000000000000000000000000000000000000000000000000000000000000000000011",
            "000000000000", "900颗金矿", "900", "16", "9"},
    /* 11 */ {"0000000000000000000000000000000000000000000000000000000000000000000012",
            "000000000000", "1000颗金矿", "1000", "16", "10"},
    /* 12 */ {"0000000000000000000000000000000000000000000000000000000000000000000013",
            "000000000000", "1200颗金矿", "1200", "16", "12"},
    /* 13 */ {"0000000000000000000000000000000000000000000000000000000000000000000014",
            "000000000000", "1500颗金矿", "1500", "16", "15"},
    /* 14 */ {"0000000000000000000000000000000000000000000000000000000000000000000015",
            "000000000000", "1600颗金矿", "1600", "16", "16"},
    /* 15 */ {"0000000000000000000000000000000000000000000000000000000000000000000016",
            "000000000000", "1800颗金矿", "1800", "16", "18"},
    /* 16 */ {"0000000000000000000000000000000000000000000000000000000000000000000017",
            "000000000000", "2000颗金矿", "2000", "16", "20"},
    /* 17 */ {"0000000000000000000000000000000000000000000000000000000000000000000018",
            "000000000000", "2500颗金矿", "2500", "16", "25"},
    /* 18 */ {"0000000000000000000000000000000000000000000000000000000000000000000019",
            "000000000000", "3000颗金矿", "3000", "16", "30"},
    /* 19 */ {"0000000000000000000000000000000000000000000000000000000000000000000020",
            "000000000000", "3500颗金矿", "3500", "16", "35"},
    /* 20 */ {"0000000000000000000000000000000000000000000000000000000000000000000021",
            "000000000000", "4000颗金矿", "4000", "16", "40"},
    /* 21 */ {"0000000000000000000000000000000000000000000000000000000000000000000022",
            "000000000000", "4500颗金矿", "4500", "16", "45"},
    /* 22 */ {"0000000000000000000000000000000000000000000000000000000000000000000023",
            "000000000000", "5000颗金矿", "5000", "16", "50"},
};

// clang-format on
