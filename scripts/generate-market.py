#!/usr/bin/env python3
"""Writes the sandbox's larger data set, testdata/market/: a few hundred invented instruments
(shares, bonds priced in percent, repo baskets, IPOs, auction and guaranteed instruments), half a
dozen firms with workstations, settlement pairs, limits and depo accounts, books several levels deep
on both sides, and a day of trades and reports.

    scripts/generate-market.py [OUTPUT_FOLDER]

The output depends only on the fixed seed below: running it again gives the same files, which are
checked in. Every code, firm and person is invented; no code is meant to be any exchange's ticker.
The tables agree with each other the way the sandbox's activity keeps them: each instrument's best
prices and sizes are those of its book, the Aggregate table holds every price level's total, and an
instrument's day size is the sum of its confirmed trades (status 2 and 12).
"""
import os
import sys
from decimal import ROUND_HALF_UP, Decimal

SEED = 59
DAY = "2026/12/14"


class Random:
    """splitmix64: the same numbers on every Python, so the files never change by themselves."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def between(self, low, high):
        return low + self.below(high - low + 1)

    def pick(self, items):
        return items[self.below(len(items))]

    def chance(self, percent):
        return self.below(100) < percent


rnd = Random(SEED)

# --- firms and workstations -------------------------------------------------------------------
# ALFA is the demo user's firm; the sandbox's activity plays the others (Sandbox.ini).
FIRMS = [
    # name, full name, city, phone, inn, settlement currencies
    ("ALFA", "Alfa Securities Ltd", "New York", "+1 555 0101", "1111111111", ["USD", "EUR"]),
    ("BETA", "Beta Capital Markets", "London", "+44 20 5550 0102", "2222222222", ["EUR", "GBP"]),
    ("GAMMA", "Gamma Brokerage AG", "Zürich", "+41 44 555 0103", "3333333333", ["CHF", "USD"]),
    ("KAPPA", "Kappa Trading House", "Toronto", "+1 555 0105", "5555555555", ["USD", "EUR"]),
    ("SIGMA", "Sigma Partners SA", "Geneva", "+41 22 555 0106", "6666666666", ["CHF", "EUR"]),
    ("OMEGA", "Omega Markets Ltd", "Dublin", "+353 1 555 0107", "7777777777", ["EUR", "USD"]),
]
SUSPENDED = ("DELTA", "Delta Invest (suspended)", "Frankfurt", "+49 69 555 0104", "4444444444")
WORKSTATIONS = [
    ("ALFA", "trader1", "T", "alfa-demo", 0),
    ("ALFA", "admin", "AT", "alfa-admin-demo", 0),
    ("BETA", "trader2", "T", "beta-demo", 1),
    ("GAMMA", "trader3", "T", "gamma-demo", 0),
    ("KAPPA", "trader4", "T", "kappa-demo", 0),
    ("SIGMA", "trader5", "T", "sigma-demo", 0),
    ("OMEGA", "trader6", "T", "omega-demo", 0),
]
FIRM_ID = {f[0]: i + 1 for i, f in enumerate(FIRMS)}
FIRM_ID[SUSPENDED[0]] = len(FIRMS) + 1
WKS_OF = {}
for firm, name, *_ in WORKSTATIONS:
    WKS_OF.setdefault(firm, name)


def pair_of(firm, currency):
    """The firm's settlement pair for a currency: the first three letters and a number."""
    currencies = next(f[5] for f in FIRMS if f[0] == firm)
    index = currencies.index(currency) if currency in currencies else 0
    return firm[:3] + "%02d" % (index + 1)


# --- instruments ------------------------------------------------------------------------------
SYLLABLES = ["BA", "KO", "RI", "TE", "VU", "NA", "LO", "ZE", "MI", "DA", "SU", "FE", "GO", "PA",
             "XI", "WO", "JU", "HE", "QA", "YO", "CE", "TI", "NO", "RU"]
ENDINGS = ["X", "Q", "Z", "V", "K", "J"]
WORDS = ["Holdings", "Industries", "Systems", "Logistics", "Foods", "Energy", "Metals", "Biotech",
         "Textiles", "Motors", "Telecom", "Shipping", "Chemicals", "Software", "Retail", "Media"]
CURRENCIES = ["USD", "EUR", "GBP", "CHF"]
used_names = set()


def invented_stem():
    while True:
        stem = rnd.pick(SYLLABLES) + rnd.pick(SYLLABLES) + rnd.pick(ENDINGS)
        if stem not in used_names:
            used_names.add(stem)
            return stem


def money(value, places=2):
    return str(Decimal(value).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP))


def price_text(value):
    return money(value, 5)


issues = []  # dicts


issue_names = set()


def add_issue(name, full_name, kind, currency, price, **extra):
    # A code is the instrument's key: a clash takes the next free digit in its last place.
    base = name
    digit = 0
    while name in issue_names:
        digit += 1
        name = base[:6] + str(digit)
    issue_names.add(name)
    issue = {"id": len(issues) + 1, "name": name, "full_name": full_name, "kind": kind,
             "currency": currency, "price": Decimal(price)}
    issue.update(extra)
    issues.append(issue)
    return issue


for _ in range(220):
    stem = invented_stem()
    add_issue(stem, stem.capitalize() + " " + rnd.pick(WORDS) + " " + rnd.pick(["Inc.", "plc", "AG", "SA", "Ltd"]),
              "share", rnd.pick(CURRENCIES), Decimal(rnd.between(500, 40000)) / 100)
for i in range(10):  # guaranteed: the exchange's guarantee fund stands behind their trades
    stem = invented_stem()
    add_issue(stem[:5] + "G", stem.capitalize() + " Guaranteed Note", "guaranteed", "USD",
              Decimal(rnd.between(9000, 11000)) / 100)
for i in range(70):
    stem = invented_stem()
    year = rnd.between(27, 39)
    add_issue("B" + stem[:4] + str(year), "%s %s%% %d" % (stem.capitalize(), money(Decimal(rnd.between(100, 800)) / 100),
                                                         2000 + year),
              "bond", rnd.pick(["USD", "EUR"]), Decimal(rnd.between(8500, 11000)) / 100, coupon=year)
for i in range(6):
    stem = invented_stem()
    add_issue("AU" + stem[:4], stem.capitalize() + " Auction Lot", "auction", "USD", Decimal(rnd.between(1000, 9000)) / 100)
for i in range(3):
    stem = invented_stem()
    add_issue("IPO" + str(27 + i), stem.capitalize() + " " + rnd.pick(WORDS) + " IPO", "ipo", "USD",
              Decimal(rnd.between(1000, 5000)) / 100)
for i in range(8):
    add_issue("REPO" + str(i + 1), "Repo basket %d (%s)" % (i + 1, ["overnight", "one week", "one month"][i % 3]),
              "repo", rnd.pick(["USD", "EUR"]), Decimal(0))

# Which instruments have a book and trades: the ones the activity plays too.
TRADED = ("share", "guaranteed", "bond")


def tick(issue):
    return Decimal("0.01")


# --- books --------------------------------------------------------------------------------------
quotes = []  # dicts
OTHERS = [f[0] for f in FIRMS if f[0] != "ALFA"]


def add_quote(issue, side, firm, price, qty, moment, memo="", mm=0):
    quotes.append({"id": len(quotes) + 1, "issue": issue, "side": side, "firm": firm, "price": price,
                   "qty": qty, "moment": moment, "memo": memo, "mm": mm})


def clock(minutes_after_nine, seconds=0):
    total = 9 * 3600 + minutes_after_nine * 60 + seconds
    return "%s %02d:%02d:%02d.00" % (DAY, total // 3600, total // 60 % 60, total % 60)


def lot_qty(issue):
    if issue["kind"] == "bond":
        return rnd.between(1, 40) * 5
    return rnd.between(1, 60) * 10


for issue in issues:
    if issue["kind"] not in TRADED:
        continue
    mid = issue["price"]
    step = tick(issue)
    for side, sign in (("B", -1), ("A", 1)):
        levels = rnd.between(3, 8)
        for level in range(levels):
            price = mid + sign * step * (1 + level * rnd.between(1, 3) + (level * level) // 2)
            if price <= 0:
                continue
            for _ in range(rnd.between(1, 2)):
                add_quote(issue, side, rnd.pick(OTHERS), price, lot_qty(issue), clock(rnd.between(0, 89), rnd.between(0, 59)))
# The demo user's own orders, resting a few ticks away from the best prices.
for issue in [i for i in issues if i["kind"] in TRADED][:40:2]:
    side = rnd.pick(["B", "A"])
    sign = -1 if side == "B" else 1
    add_quote(issue, side, "ALFA", issue["price"] + sign * tick(issue) * rnd.between(2, 6), lot_qty(issue),
              clock(rnd.between(30, 89)), "own order")
# The demo user's market-making quotes, numbers 1 to 3 on both sides, on the first share (quote-driven) and
# the first bond (order-driven). Each joins one of the book's levels behind the best price, so the best
# prices and the Aggregate rows stay as the book made them (only those levels' totals grow); they take
# nothing from the random numbers, so the rest of the market is the same as without them.
for issue in [next(i for i in issues if i["kind"] == kind) for kind in ("share", "bond")]:
    for side in ("B", "A"):
        levels = sorted({q["price"] for q in quotes if q["issue"] is issue and q["side"] == side},
                        reverse=side == "B")
        for mm in (1, 2, 3):
            add_quote(issue, side, "ALFA", levels[min(mm, len(levels) - 1)], mm * (5 if issue["kind"] == "bond" else 100),
                      clock(92 + mm), "market making", mm)

# --- trades ---------------------------------------------------------------------------------------
trades = []


def volume_of(issue, price, qty):
    if issue["kind"] == "bond":
        return price / 100 * 1000 * qty
    return price * qty


for issue in issues:
    if issue["kind"] not in TRADED:
        continue
    count = rnd.between(0, 9)
    price = issue["price"]
    minute = rnd.between(0, 20)
    for _ in range(count):
        price = max(tick(issue), price + tick(issue) * rnd.between(-3, 3))
        minute += rnd.between(1, 8)
        status = 2
        if rnd.chance(12):
            status = 12  # a negotiated trade report, confirmed
        elif rnd.chance(5):
            status = 1  # a report waiting for its confirmation
        init, conf = rnd.pick(OTHERS), rnd.pick(OTHERS)
        if rnd.chance(15):
            init = "ALFA"
        while conf == init:
            conf = rnd.pick(OTHERS)
        trades.append({"id": len(trades) + 1, "issue": issue, "price": price, "qty": lot_qty(issue),
                       "moment": clock(minute, rnd.between(0, 59)), "status": status, "side": rnd.pick(["B", "A"]),
                       "init": init, "conf": conf})

# --- the instruments' live fields, from their books and trades ----------------------------------
for issue in issues:
    bids = [q for q in quotes if q["issue"] is issue and q["side"] == "B"]
    asks = [q for q in quotes if q["issue"] is issue and q["side"] == "A"]
    issue["bid"] = max((q["price"] for q in bids), default=Decimal(0))
    issue["ask"] = min((q["price"] for q in asks), default=Decimal(0))
    issue["bid_size"] = sum(q["qty"] for q in bids if q["price"] == issue["bid"])
    issue["ask_size"] = sum(q["qty"] for q in asks if q["price"] == issue["ask"])
    issue["bid_moment"] = max((q["moment"] for q in bids if q["price"] == issue["bid"]), default="")
    issue["ask_moment"] = max((q["moment"] for q in asks if q["price"] == issue["ask"]), default="")
    done = sorted((t for t in trades if t["issue"] is issue and t["status"] in (2, 12)), key=lambda t: t["moment"])
    issue["close"] = issue["price"]
    if done:
        last = done[-1]
        issue["last"], issue["last_size"], issue["last_moment"] = last["price"], last["qty"], last["moment"]
        issue["open"] = done[0]["price"]
        issue["low"] = min(t["price"] for t in done)
        issue["high"] = max(t["price"] for t in done)
        issue["day_size"] = sum(t["qty"] for t in done)
        issue["day_vol"] = sum(volume_of(issue, t["price"], t["qty"]) for t in done)
        issue["average"] = (sum(t["price"] * t["qty"] for t in done) / issue["day_size"])
    else:
        for key in ("last", "open", "low", "high", "average", "day_vol"):
            issue[key] = Decimal(0)
        issue["last_size"], issue["day_size"], issue["last_moment"] = 0, 0, ""


def trade_letters(trade):
    """A trade's kind and its two firms' actions: (type, init_action, conf_action).

    A trade on the book is one by quote ('Q'); a negotiated report is bilateral ('B'). The initiator
    purchases ('P') or sells ('S'); the confirmer, once it has confirmed, takes the other side, and a
    report still waiting for it has no action of the confirmer yet.
    """
    kind = "Q" if trade["status"] == 2 else "B"
    init_action = "P" if trade["side"] == "B" else "S"
    conf_action = ("S" if init_action == "P" else "P") if trade["status"] in (2, 12) else " "
    return kind, init_action, conf_action


# --- writing ----------------------------------------------------------------------------------------
def write(folder, name, header, rows, comment=None):
    with open(os.path.join(folder, name + ".txt"), "w", encoding="utf-8", newline="\n") as out:
        if comment:
            out.write("# " + comment + "\n")
        out.write("\t".join(header) + "\n")
        for row in rows:
            out.write("\t".join(str(cell) for cell in row) + "\n")


def company_news_name(issue):
    """How a company news names its instrument: the company by the first word of its full name, and
    the instrument's code as traders write it, which the news window marks and news rules look for."""
    return "%s (%s)" % (issue["full_name"].split(" ")[0], issue["name"])


def news_keywords(issue):
    """A news item's keywords: one instrument code a line, each line ended by a line feed (written
    escaped, as a cell's line feed is in the data set's files)."""
    return issue["name"] + "\\n"


def isin(issue):
    return "ZZ%09d%d" % (issue["id"] * 7919 % 1000000000, issue["id"] % 10)


AUCTION_KINDS = ["AUC_A", "AUC_E", "AUC_M", "AUC_Y", "AUC_PO", "AUC_P"]


def auction_session(issue):
    """An auction instrument's kind and session: (properties, first day, end_ipo).

    The bid dialog calls an auction open while the exchange clock is before its end_ipo and reads no
    start, so a fixed file keeps its auctions open whenever it is run by closing them years ahead.
    Each auction has a kind of its own; the last one is upcoming: listed on a day years after the
    data set's, it is the one not yet in session (the dialog still shows it open, as it does any
    auction before its end).
    """
    number = [i for i in issues if i["kind"] == "auction"].index(issue)
    kind = AUCTION_KINDS[number % len(AUCTION_KINDS)]
    if number == len(AUCTION_KINDS) - 1:
        return kind, "2035/01/15", "2035/02/15 18:00:00.00"
    return kind, "2026/12/01", "%d/12/31 18:00:00.00" % (2036 + number)


def issue_row(issue):
    kind = issue["kind"]
    # type bits and issue_type codes as the instrument tables read them
    type_bits = {"share": 18, "guaranteed": 18 | 0x200000, "bond": 6, "auction": 18 | 0x100, "ipo": 2,
                 "repo": 262144}[kind]
    issue_type = {"share": 12, "guaranteed": 12, "bond": 1, "auction": 12, "ipo": 2, "repo": 15}[kind]
    properties = {"ipo": "CLIPO"}.get(kind, "")
    currency = issue["currency"]
    price_currency = "PCT" if kind == "bond" else currency
    lstg = "B" if kind in ("bond", "repo") else "A"
    nominal = "1000.00000" if kind == "bond" else "1.00000"
    end_ipo = "2026/12/21 18:00:00.00" if kind == "ipo" else ""
    listed = "2020/01/15"
    if kind == "auction":
        properties, listed, end_ipo = auction_session(issue)
    # The last trade's direction against the close, as the exchange writes it: U up, D down.
    change = "U" if issue["last"] >= issue["close"] else "D"
    delta = issue["last"] - issue["close"] if issue["last"] else Decimal(0)
    return [issue["id"], issue["name"], properties, "RN-%04d" % issue["id"], isin(issue), issue["full_name"], currency,
            nominal, price_currency, currency, 2 if kind != "repo" else 0,
            rnd.between(1, 50) * 100000, type_bits, 1, issue_type, 1, end_ipo, 49, 6, -1, listed, " ", "A",
            lstg, price_text(issue["bid"]), price_text(issue["ask"]), price_text(issue["bid"]), issue["bid_size"],
            issue["bid_moment"], "U" if issue["bid_moment"] else " ", price_text(issue["ask"]), issue["ask_size"],
            issue["ask_moment"], "D" if issue["ask_moment"] else " ", issue["last_moment"], price_text(issue["last"]),
            issue["last_size"], issue["last_moment"], change if issue["last_moment"] else " ", price_text(delta),
            price_text(issue["low"]), price_text(issue["high"]), issue["day_size"], money(issue["day_vol"]),
            price_text(issue["open"]), price_text(issue["average"]), price_text(issue["close"]),
            price_text(issue["last"] or issue["close"]), 100 if kind == "ipo" else 1, 10, 20]


# --- chart history ----------------------------------------------------------------------------------
# A few weeks of trades before the data set's day for the chart server, each with the best bid and ask
# it met. Days count trading days back from the data set's day (1: the last one before it), so the
# history follows that day wherever the exchange places it; times lie inside the listing's trading
# hours (Registry.txt t_rules: list-A 10:00-18:45, list-B 10:30-17:00). Each instrument's walk ends on
# its previous close, where its trades of the day start. Its own random sequence from the seed, so the
# other files never change with it.
HISTORY_DAYS = 20


def write_chart_history(folder):
    hist = Random(SEED + 1)
    traded = {t["issue"]["name"] for t in trades}
    rows = []
    for issue in issues:
        if issue["name"] not in traded:
            continue
        step = tick(issue)
        first, last = (10 * 60 + 31, 17 * 60) if issue["kind"] == "bond" else (10 * 60 + 1, 18 * 60 + 45)
        days = []
        for day in range(1, HISTORY_DAYS + 1):
            seconds = sorted(hist.between(first * 60, last * 60 + 59) for _ in range(hist.between(3, 8)))
            days.append((day, seconds))
        # Walk back from the close: the newest trade first, each one a small move from the next.
        count = sum(len(s) for _, s in days)
        prices = [issue["price"]]
        for _ in range(count - 1):
            move = (prices[-1] * Decimal(hist.between(-40, 40)) / 10000 / step).to_integral_value() * step
            prices.append(max(step, prices[-1] + move))
        prices.reverse()
        n = 0
        for day, seconds in reversed(days):
            for second in seconds:
                price = prices[n]
                n += 1
                # The trade took the bid, took the ask or met inside the spread.
                where = hist.below(3)
                below = 0 if where == 0 else hist.between(1, 3)
                above = 0 if where == 1 else hist.between(1, 3)
                bid = max(step, price - below * step)
                rows.append([issue["name"], day, "%02d:%02d:%02d" % (second // 3600, second // 60 % 60, second % 60),
                             money(price), lot_qty_from(hist, issue), money(bid), money(price + above * step)])
    with open(os.path.join(folder, "ChartHistory.txt"), "w", encoding="utf-8", newline="\n") as out:
        out.write("# The chart server's history: trading days before the data set's day, time, price, quantity,\n"
                  "# and the best bid and ask when the trade was done.\n")
        out.write("\t".join(["issue_name", "day", "time", "price", "qty", "bid", "ask"]) + "\n")
        for row in rows:
            out.write("\t".join(str(cell) for cell in row) + "\n")
    return len(rows)


def lot_qty_from(source, issue):
    if issue["kind"] == "bond":
        return source.between(1, 40) * 5
    return source.between(1, 60) * 10


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                 "testdata", "market")
    os.makedirs(folder, exist_ok=True)
    write(folder, "Firm", ["id", "name", "properties", "connect_addresses", "trade_on_off", "inn", "full_name", "phone",
                           "city", "create_moment", "deleted", "modified"],
          [[FIRM_ID[f[0]], f[0], "T", "", 49, f[4], f[1], f[3], f[2], DAY + " 09:00:00.00", " ", " "] for f in FIRMS] +
          [[FIRM_ID[SUSPENDED[0]], SUSPENDED[0], "T", "", 48, SUSPENDED[4], SUSPENDED[1], SUSPENDED[3], SUSPENDED[2],
            DAY + " 09:00:00.00", "D", " "]])
    write(folder, "Workstation", ["id", "firmID", "firm_name", "name", "properties", "password", "extra_pwd", "versions",
                                  "language_id"],
          [[i + 1, FIRM_ID[w[0]], w[0], w[1], w[2], w[3], "", "1.0.0", w[4]] for i, w in enumerate(WORKSTATIONS)],
          "Every password here is fake and exists only for tests and the default run.")
    pairs = []
    for firm in FIRMS:
        for currency in firm[5]:
            pairs.append([len(pairs) + 1, firm[0], pair_of(firm[0], currency), "DEPO", "D-%04d" % FIRM_ID[firm[0]], "BANK",
                          "B-%04d" % (FIRM_ID[firm[0]] * 10 + len(pairs)), currency, "A", "A", "N", "N", firm[4], "Y", "Y",
                          "Y", "N", "D", ""])
    write(folder, "SettlPair", ["id", "firm_name", "settl_pair", "depo_code", "depo_num", "bank_code", "bank_num",
                                "curr_code", "depo_accounts", "bank_accounts", "depo_out", "bank_out", "inn",
                                "buy_sell_enable", "issue_type_enabled", "auction_allowed", "night_allowed", "settl_type",
                                "client_inn"], pairs)
    limits = []
    for mine in FIRMS:
        for contra in FIRMS:
            if mine is contra:
                continue
            unlimited = 1 if rnd.chance(30) else 0
            limits.append([len(limits) + 1, mine[0], contra[0], unlimited, money(rnd.between(5, 50) * 100000), unlimited,
                           money(rnd.between(2, 30) * 100000), 1, 1, rnd.between(0, 1), 1, "0.00", unlimited,
                           money(rnd.between(1, 10) * 100000), 1, 1])
    write(folder, "Limit", ["id", "my_firm", "contra_firm", "total_unlimited", "total_vol", "shs_unlimited", "shs_vol",
                            "shs_bid", "shs_ask", "shs_dvp", "bon_unlimited", "bon_vol", "repo_unlimited", "repo_vol",
                            "repo_bid", "repo_ask"], limits)
    write(folder, "LegalLimit", ["id", "firm_name", "free", "freeCC", "totalCC", "settl_pair"],
          [[i + 1, f[0], money(rnd.between(20, 90) * 10000), money(rnd.between(10, 40) * 10000),
            money(rnd.between(50, 100) * 10000), pair_of(f[0], f[5][0])] for i, f in enumerate(FIRMS)])
    # Keyed as the exchange keys them: money ('M') with an issue code of twelve blanks, on the depository and
    # on each pair's bank account; securities ('I') as the issue's row and the instrument's summary row (issue
    # code twelve blanks). Nothing here draws from the generator, so the rest of the market stays as it was.
    blank_code = " " * 12
    assets = []
    for firm in FIRMS:
        for currency in firm[5]:
            initial = rnd.between(20, 200) * 10000
            blocked = rnd.between(0, 10) * 1000
            assets.append([len(assets) + 1, "DEPO", "D-%04d" % FIRM_ID[firm[0]], currency, blank_code, firm[0], "M",
                           money(initial), money(initial - blocked), money(blocked), "A"])
        held = 24 if firm[0] == "ALFA" else 8
        for issue in [i for i in issues if i["kind"] in TRADED][FIRM_ID[firm[0]]::7][:held]:
            initial = rnd.between(1, 100) * 100
            blocked = rnd.between(0, 5) * 10
            for code in (isin(issue), blank_code):
                assets.append([len(assets) + 1, "DEPO", "D-%04d" % FIRM_ID[firm[0]], issue["name"], code, firm[0], "I",
                               money(initial), money(initial - blocked), money(blocked), "A"])
    for pair in pairs:
        # Half the depository's money of that currency, so that a withdrawal page shows both accounts.
        depo = next(a for a in assets if a[5] == pair[1] and a[6] == "M" and a[3] == pair[7] and a[1] == "DEPO")
        initial = int(round(float(depo[7]) / 2))
        assets.append([len(assets) + 1, "BANK", pair[6], pair[7], blank_code, pair[1], "M", money(initial),
                       money(initial), money(0), "A"])
    write(folder, "Asset", ["id", "code", "acct_num", "name", "i_code", "firm_name", "active_type", "initial", "free",
                            "blocked", "accounts"], assets)
    write(folder, "Issue", ["id", "name", "properties", "registration_number", "ISIN", "full_name", "currency", "nominal",
                            "price_currency", "settl_currency", "delivery_days", "total_amt", "type", "lot_volume",
                            "issue_type", "pips", "end_ipo", "trade_on_off", "prec", "frac", "listlogdate", "deleted",
                            "depo_accounts", "lstg", "bid_best_price", "ask_best_price", "bid_inside_price",
                            "bid_inside_size", "bid_changed", "bid_change", "ask_inside_price", "ask_inside_size",
                            "ask_changed", "ask_change", "trade_moment", "trade_price", "trade_size", "trade_changed",
                            "trade_change", "trade_change_delta", "min_trade_price", "max_trade_price", "day_size",
                            "day_vol", "open_price", "average_price", "previous_close", "market_price", "lot", "aisle",
                            "range"], [issue_row(i) for i in issues])
    write(folder, "IsCode", ["id", "issue_name", "i_code", "i_code_s"],
          [[i["id"], i["name"], isin(i), i["name"] + "-ZZ"] for i in issues])
    write(folder, "Quote", ["id", "moment", "type", "issueID", "issue_name", "i_code", "firmID", "firm_name", "wks",
                            "price", "qty", "res_qty", "init_qty", "paycond", "dcc", "delivery_days", "change", "memo",
                            "ext_id", "settl_pair", "visible", "lstg", "quote_order", "order_type", "catalyst", "all_non",
                            "act_price", "max_asset", "leave", "type_wks", "mm", "e_s", "status"],
          [[q["id"], q["moment"], q["side"], q["issue"]["id"], q["issue"]["name"], isin(q["issue"]), FIRM_ID[q["firm"]],
            q["firm"], WKS_OF[q["firm"]], price_text(q["price"]), q["qty"], 0, q["qty"], "U", "", 2, " ", q["memo"], 0,
            pair_of(q["firm"], q["issue"]["currency"]), 1, "B" if q["issue"]["kind"] == "bond" else "A", 0, 1, 1, 0,
            "0.00000", "0.00", 1, 0, q["mm"], 0, 0] for q in quotes])
    levels = {}
    for q in quotes:
        key = (q["issue"]["id"], q["side"], q["price"])
        level = levels.setdefault(key, {"issue": q["issue"], "qty": 0, "moment": ""})
        level["qty"] += q["qty"]
        level["moment"] = max(level["moment"], q["moment"])
    write(folder, "Aggregate", ["id", "moment", "type", "issueID", "issue_name", "lstg", "price", "qty", "yield"],
          [[n + 1, v["moment"], k[1], k[0], v["issue"]["name"], "B" if v["issue"]["kind"] == "bond" else "A",
            price_text(k[2]), v["qty"], "0.00000"] for n, (k, v) in enumerate(sorted(levels.items(), key=lambda kv: (
              kv[0][0], kv[0][1], kv[0][2] if kv[0][1] == "A" else -kv[0][2])))])
    trade_rows = []
    for t in trades:
        kind, init_action, conf_action = trade_letters(t)
        issue = t["issue"]
        currency = "PCT" if issue["kind"] == "bond" else issue["currency"]
        confirmed = t["status"] in (2, 12)
        trade_rows.append([t["id"], kind, " ", t["status"], issue["id"], issue["name"], isin(issue),
                           price_text(t["price"]), t["qty"], 1, money(volume_of(issue, t["price"], t["qty"])), " ", 0,
                           t["moment"], t["moment"] if confirmed else "", currency, "1.000000", issue["currency"],
                           "1.000000", 0, "", DAY[:8] + "16 00:00:00.00", 0, FIRM_ID[t["init"]], t["init"],
                           WKS_OF[t["init"]], init_action, "", pair_of(t["init"], issue["currency"]), 0,
                           FIRM_ID[t["conf"]], t["conf"], WKS_OF[t["conf"]], conf_action, "",
                           pair_of(t["conf"], issue["currency"]), 1, "B" if issue["kind"] == "bond" else "A", 0])
    write(folder, "Trade", ["id", "type", "type_ext", "status", "issueID", "issue_name", "i_code", "price", "qty",
                            "lot_volume", "volume", "repo_action", "trade_ref", "trade_moment", "affirm_moment",
                            "price_currency", "price_rate", "payment_currency", "payment_rate", "clear", "dcc",
                            "delivery_date", "init_quoteID", "init_ID", "init_name", "init_wks", "init_action",
                            "init_memo", "init_pair", "conf_quoteID", "conf_ID", "conf_name", "conf_wks", "conf_action",
                            "conf_memo", "conf_pair", "visible", "lstg", "market"], trade_rows)
    bonds = [i for i in issues if i["kind"] == "bond"]
    write(folder, "Bond", ["id", "issueID", "delivery_date", "nkd_1"],
          [[n * 3 + d + 1, b["id"], "%s%02d 00:00:00.00" % (DAY[:8], 15 + d), money(Decimal(b["coupon"]) / 3 + d / Decimal(7), 5)]
           for n, b in enumerate(bonds) for d in range(3)])
    ipos = [i for i in issues if i["kind"] == "ipo"]
    write(folder, "RightSale", ["id", "issueID", "issue_name", "firmID", "firm_name", "r_sale", "r_purchase"],
          [[n * len(FIRMS) + k + 1, ipo["id"], ipo["name"], FIRM_ID[f[0]], f[0], "Y" if f[0] == "BETA" else "N", "Y"]
           for n, ipo in enumerate(ipos) for k, f in enumerate(FIRMS)])
    repos = [i for i in issues if i["kind"] == "repo"]
    shares = [i["name"] for i in issues if i["kind"] == "share"]
    write(folder, "RepoQuotes", ["id", "moment", "firmID", "firm_name", "wks", "repo_action", "issue_name", "list_issues",
                                 "qty", "volume", "payment_currency", "rate", "haircut", "repo_days", "settl_pair", "dcc",
                                 "delivery_days", "memo", "ext_id", "leave", "non_standart", "status"],
          [[n + 1, clock(rnd.between(10, 80)), FIRM_ID[firm], firm, WKS_OF[firm], rnd.between(1, 2), r["name"],
            ",".join(shares[n * 3:n * 3 + 3]), rnd.between(1, 20) * 100, money(rnd.between(5, 50) * 10000),
            r["currency"], money(Decimal(rnd.between(300, 600)) / 100, 4), "2.0000", [1, 7, 30][n % 3],
            pair_of(firm, r["currency"]), "", 0, "", 0, 1, " ", 0]
           for n, r in enumerate(repos) for firm in [OTHERS[n % len(OTHERS)]]])
    subjects = ["%s raises its outlook", "%s signs a supply contract", "%s appoints a new chief executive",
                "%s reports quarterly results", "%s opens a new plant", "%s plans a share buyback"]
    news = [[1, DAY + " 08:30:00.00", "SYS", 1, "market", "Trading session opens at 10:00", "", "session",
             "The trading session opens at 10:00 and closes at 18:45."]]
    for n in range(29):
        issue = rnd.pick([i for i in issues if i["kind"] == "share"])
        subject = rnd.pick(subjects) % company_news_name(issue)
        news.append([n + 2, clock(rnd.between(0, 89)), "WIRE", 0, "company", subject, "", news_keywords(issue),
                     subject + ". The company published the details on its web site."])
    write(folder, "News", ["id", "moment", "source_id", "priority", "category", "subject", "opt_info", "keywords", "body"],
          news)
    write(folder, "Event", ["id", "moment", "real_moment", "firm", "wks", "category", "severity", "in_msg", "out_msg"],
          [[i + 1, clock(i * 7), clock(i * 7), w[0], w[1], "login", 0, "login", "connected"]
           for i, w in enumerate(WORKSTATIONS)])
    # The reference tables are the small data set's: currencies, listings, calendar, news sources.
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testdata", "sandbox")
    for name in ("Registry.txt", "Logins.ini", "Administrators.txt"):
        with open(os.path.join(source, name), encoding="utf-8") as src, \
                open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as out:
            out.write(src.read())
    with open(os.path.join(folder, "Sandbox.ini"), "w", encoding="utf-8", newline="\n") as out:
        out.write("; The sandbox's activity on this data set: the other firms' quotes, orders, cancels, trades\n"
                  "; and news, as the exchange's own doing. [SANDBOX] of VAZUZO.ini overrides each key.\n"
                  "[SANDBOX]\n"
                  "; Events a second (0: none).\n"
                  "Activity=4\n"
                  "; The random sequence: the same seed plays the same events.\n"
                  "Seed=%d\n"
                  "; The firms the activity plays; it never touches another firm's orders.\n"
                  "Firms=%s\n"
                  "; 1: the activity's trades may also take the orders of the firms it does not play.\n"
                  "TradeOtherOrders=0\n" % (SEED, ",".join(OTHERS)))
    write_chart_history(folder)
    print("generate-market: %d instruments, %d quotes, %d trades written to %s" % (len(issues), len(quotes), len(trades),
                                                                                   os.path.normpath(folder)))


if __name__ == "__main__":
    main()
