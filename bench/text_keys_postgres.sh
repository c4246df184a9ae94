#!/usr/bin/env bash
# The collation key's cost on PostgreSQL: 100,000 texts of each kind keyed, and the SELECT
# runner tests' 531,441-row cross join sorted, by ledra_text_key and by plain bytes, in
# paired rounds on a throw-away cluster (ms: min / median / max of each side).
# Usage: bench/text_keys_postgres.sh [build/debug] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
rounds="${2:-5}"
cluster="$(mktemp -d /tmp/ledra-bench-keys-XXXXXX)"
trap '"$build/tests/ledra-test-cluster" stop "$cluster"; rm -rf "$cluster"' EXIT
"$build/tests/ledra-test-cluster" start "$cluster"
user="$(stat -c %U "$cluster/data")"
psql() { runuser -u "$user" -- psql -h "$cluster" -p 5432 -X -q -At -v ON_ERROR_STOP=1 "$@"; }
psql -d postgres -c "CREATE DATABASE keys TEMPLATE template0 ENCODING 'UTF8'"
for script in server/schema/postgresql/*.sql; do psql -d keys -f "$script"; done
psql -d keys <<'SQL'
CREATE TABLE ascii_codes AS SELECT (1000 + g % 9000)::text || CASE WHEN g % 3 = 0 THEN 'ab' ELSE '' END AS x
    FROM generate_series(1, 100000) g;
CREATE TABLE chinese_names AS SELECT (ARRAY['银行存款', '应收账款', '北京华星科技有限公司', '管理费用', '主营业务收入',
    '张三', '李四', '王小明'])[1 + g % 8] || chr(19968 + g % 20000) AS x FROM generate_series(1, 100000) g;
CREATE TABLE mixed_texts AS SELECT (ARRAY['材料（A类）', '2024年第3季度', '应收账款—客户甲', '办公用品 ', 'ＡＢＣ公司',
    '费用：差旅费', '《合同》编号12', '阿沛·阿旺'])[1 + g % 8] || (g % 97)::text AS x FROM generate_series(1, 100000) g;
CREATE TABLE subjects AS SELECT lpad(g::text, 5, '0') AS selfid FROM generate_series(1, 81) g;
ANALYZE;
SQL
# One statement's time in ms.
timed() { psql -d keys -c "SET jit = off" -c '\timing on' -c "$1" | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p'; }
summary() { sort -n | awk '{v[NR] = $1} END {printf "%8.0f %8.0f %8.0f", v[1], v[int((NR + 1) / 2)], v[NR]}'; }
declare -A keyed plain
for ((round = 0; round < rounds; round++)); do
    for table in ascii_codes chinese_names mixed_texts; do
        keyed[$table]+="$(timed "SELECT count(*) FROM (SELECT x FROM $table ORDER BY ledra_text_key(x)) s") "
        plain[$table]+="$(timed "SELECT count(*) FROM (SELECT x FROM $table ORDER BY x COLLATE \"C\") s") "
    done
    join="SELECT count(*) FROM (SELECT a.selfid FROM subjects a, subjects b, subjects c ORDER BY"
    keyed[cross_join]+="$(timed "$join ledra_text_key(a.selfid), ledra_text_key(b.selfid), ledra_text_key(c.selfid) LIMIT 50000) s") "
    plain[cross_join]+="$(timed "$join a.selfid COLLATE \"C\", b.selfid COLLATE \"C\", c.selfid COLLATE \"C\" LIMIT 50000) s") "
done
printf '%-14s %26s %26s\n' "sort of" "by key min/median/max" "by bytes min/median/max"
for what in ascii_codes chinese_names mixed_texts cross_join; do
    printf '%-14s %26s %26s\n' "$what" "$(tr ' ' '\n' <<<"${keyed[$what]}" | grep . | summary)" \
        "$(tr ' ' '\n' <<<"${plain[$what]}" | grep . | summary)"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
