#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Write a fund transaction statement job (layout kind 1, print; --preview
asks for the preview) for timing billprint-render and the preview: a header record, HOLDINGS holding records and TRADES
transaction records, GBK text with CR LF line ends, comma-delimited fields in
double quotes. The content is deterministic for a given --seed.

usage: make_bench_job.py --trades N [--holdings N] [--seed S] [--preview] OUTPUT
"""

import argparse
import random

FUNDS = [("110011", "易方达中小盘混合"), ("000198", "天弘余额宝货币"),
         ("161725", "招商中证白酒指数A"), ("519674", "银河创新成长混合"),
         ("001938", "中欧时代先锋股票A"), ("040046", "华安纳斯达克100指数")]
AGENCIES = ["中国工商银行", "招商银行", "天天基金", "蚂蚁基金", "直销中心"]
KINDS = ["申购", "赎回", "分红", "定期定额申购", "转换"]


def quoted(fields):
    return ",".join('"%s"' % f for f in fields)


def header(rng):
    fields = ["1", "98", "2025Q%07d" % rng.randrange(10**7), "林晓燕",
              "广东省深圳市南山区科技园南区高新南七道18号", "518057", "林晓燕",
              "身份证", "4403**********2215", "%012d" % rng.randrange(10**12),
              "T%010d" % rng.randrange(10**10), "个人", "138****6620"]
    fields += ["%.2f" % rng.uniform(1000, 900000) for _ in range(13)]
    fields += ["R3", "20250105", "20200101", "20240101", "20241231"]
    fields += ["%.2f" % rng.uniform(0, 9000) for _ in range(2)]
    fields += ["9", "7", "20241231", "电子邮件", "客服热线4008888888", "1", "END"]
    return fields


def holding(rng):
    code, name = rng.choice(FUNDS)
    fields = ["2", code, name, "A", rng.choice(["红利再投资", "现金分红"])]
    fields += ["%.2f" % rng.uniform(100, 500000) for _ in range(3)]
    fields += ["人民币", "%.4f" % rng.uniform(0.5, 3), "20241231",
               "%.2f" % rng.uniform(100, 500000), rng.choice(AGENCIES)]
    fields += [str(rng.randrange(1000)) for _ in range(40 - len(fields))]
    return fields


def trade(rng, day):
    code, name = rng.choice(FUNDS)
    date = "2024%02d%02d" % (1 + day // 28 % 12, 1 + day % 28)
    fields = ["3", date, "%018d" % rng.randrange(10**18), code, "A", "%06d" % rng.randrange(10**6),
              date, "%03d" % rng.randrange(1000), rng.choice(KINDS), code, name, "人民币",
              "%.2f" % rng.uniform(10, 100000), "%.2f" % rng.uniform(10, 100000),
              "%.2f" % rng.uniform(10, 100000), "%.4f" % rng.uniform(0.5, 3),
              rng.choice(AGENCIES), "成功"]
    fields += ["%.2f" % rng.uniform(0, 100) for _ in range(40 - len(fields))]
    return fields


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--trades", type=int, required=True)
    parser.add_argument("--holdings", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--preview", action="store_true")
    parser.add_argument("output")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    lines = ["1", "1" if args.preview else "0", "bench", "", quoted(header(rng))]
    lines += [quoted(holding(rng)) for _ in range(args.holdings)]
    lines += [quoted(trade(rng, i)) for i in range(args.trades)]
    with open(args.output, "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("gbk"))


if __name__ == "__main__":
    main()
