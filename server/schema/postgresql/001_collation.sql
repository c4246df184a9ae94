-- The account sets' collation CHINESE_PRC_CI_AS on PostgreSQL, as functions: the order is
-- the one the SQLite backend's collation gives (server/tsql/Collation.cpp), character for
-- character. The functions name their schema, and so do their calls of one another:
-- autovacuum's ANALYZE, pg_dump and pg_restore evaluate the key indexes with an empty
-- search path.

-- Characters whose upper case the collation leaves alone although PostgreSQL's upper() would
-- change them: Greek letters with a subscript iota (their full upper case is two letters),
-- and the dotless i and long s, which are not the ASCII letters I and S.
CREATE OR REPLACE FUNCTION public.ledra_text_kept_case() RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT '[ıſ\u1F80-\u1F87\u1F90-\u1F97\u1FA0-\u1FA7\u1FB3\u1FC3\u1FF3]' $$;

-- Every character in upper case, full-width ASCII as ASCII, whatever the collation keeps.
CREATE OR REPLACE FUNCTION public.ledra_text_narrow_upper(value text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT upper(translate(value,
        '！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～',
        '!"#$%&''()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~'))
$$;

-- The fold of a text that holds a character of ledra_text_kept_case(), one character at a time.
CREATE OR REPLACE FUNCTION public.ledra_text_fold_by_character(value text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT string_agg(CASE WHEN c ~ public.ledra_text_kept_case() THEN c ELSE public.ledra_text_narrow_upper(c) END, '' ORDER BY n)
    FROM regexp_split_to_table(value, '') WITH ORDINALITY AS t(c, n)
$$;

-- A text with every character in the form the collation weighs it: letters in upper case,
-- full-width ASCII as ASCII. Character for character, so positions stay. One expression, so
-- that PostgreSQL inlines it into the statement (not STRICT for that: NULL still gives NULL).
-- translate() costs more than the rest together: only a text with full-width ASCII needs it.
CREATE OR REPLACE FUNCTION public.ledra_text_fold(value text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $fold$
    SELECT CASE WHEN octet_length(value) = length(value) THEN upper(value)
                WHEN value ~ public.ledra_text_kept_case() THEN public.ledra_text_fold_by_character(value)
                WHEN value ~ '[\uFF01-\uFF5E]' THEN public.ledra_text_narrow_upper(value)
                ELSE upper(value) END
$fold$;

-- The characters that PostgreSQL's GBK (code page 936) converts and the collation weighs by
-- those GBK bytes, as a regular expression's class: all that convert_to(c, 'GBK') takes but
-- the euro sign (below). Asked instead of catching convert_to's error, which takes a
-- subtransaction on every call (most of a key's time, and refused in a parallel query).
CREATE OR REPLACE FUNCTION public.ledra_text_gbk_characters() RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT
    '[\u0001-\u007F\u00A4\u00A7\u00A8\u00B0\u00B1\u00B7\u00D7\u00E0\u00E1\u00E8-\u00EA'
    '\u00EC\u00ED\u00F2\u00F3\u00F7\u00F9\u00FA\u00FC\u0101\u0113\u011B\u012B\u0144\u0148'
    '\u014D\u016B\u01CE\u01D0\u01D2\u01D4\u01D6\u01D8\u01DA\u01DC\u0251\u0261\u02C7'
    '\u02C9-\u02CB\u02D9\u0391-\u03A1\u03A3-\u03A9\u03B1-\u03C1\u03C3-\u03C9\u0401'
    '\u0410-\u044F\u0451\u2010\u2013-\u2016\u2018\u2019\u201C\u201D\u2025\u2026\u2030'
    '\u2032\u2033\u2035\u203B\u2103\u2105\u2109\u2116\u2121\u2160-\u216B\u2170-\u2179'
    '\u2190-\u2193\u2196-\u2199\u2208\u220F\u2211\u2215\u221A\u221D-\u2220\u2223\u2225'
    '\u2227-\u222B\u222E\u2234-\u2237\u223D\u2248\u224C\u2252\u2260\u2261\u2264-\u2267'
    '\u226E\u226F\u2295\u2299\u22A5\u22BF\u2312\u2460-\u2469\u2474-\u249B\u2500-\u254B'
    '\u2550-\u2573\u2581-\u258F\u2593-\u2595\u25A0\u25A1\u25B2\u25B3\u25BC\u25BD\u25C6'
    '\u25C7\u25CB\u25CE\u25CF\u25E2-\u25E5\u2605\u2606\u2609\u2640\u2642\u3000-\u3003'
    '\u3005-\u3017\u301D\u301E\u3021-\u3029\u3041-\u3093\u309B-\u309E\u30A1-\u30F6'
    '\u30FC-\u30FE\u3105-\u3129\u3220-\u3229\u3231\u32A3\u338E\u338F\u339C-\u339E\u33A1'
    '\u33C4\u33CE\u33D1\u33D2\u33D5\u4E00-\u9FA5\uF92C\uF979\uF995\uF9E7\uF9F1'
    '\uFA0C-\uFA0F\uFA11\uFA13\uFA14\uFA18\uFA1F-\uFA21\uFA23\uFA24\uFA27-\uFA29\uFE30'
    '\uFE31\uFE33-\uFE44\uFE49-\uFE52\uFE54-\uFE57\uFE59-\uFE66\uFE68-\uFE6B\uFF01-\uFF5E'
    '\uFFE0-\uFFE5]'
$$;

-- The bytes whose plain order is the collation's order: texts compare, sort, group and
-- index by their keys (bytea compares as memcmp), as the SQLite backend groups by tsql_key.
-- Trailing blanks do not count. A key of one character: ASCII (folded) one byte below 0x80;
-- a GBK character its two GBK bytes (lead 0x81 to 0xFE); anything else 0xFF and three bytes
-- of its code point (of its upper case for the dotless i and the long s). Each class starts
-- above the one before, so the keys of whole texts compare character by character.
-- PostgreSQL's GBK (code page 936) writes the euro sign as the one byte 0x80 and leaves out
-- the private use characters U+E000 to U+E765, which GBK's user-defined areas hold: the
-- former is not a GBK character here, the latter take their place in those areas. The
-- private use characters U+E766 to U+E864, which the SQLite side's GBK table scatters over
-- unassigned GBK cells, sort after GBK here (no accounting text holds them).
-- ledra_text_key (007_textkeys.sql) keys ASCII texts itself and the rest here.
CREATE OR REPLACE FUNCTION public.ledra_text_gbk_key(value text) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $key$
DECLARE
    folded text := public.ledra_text_fold(rtrim(value, ' '));
    key bytea := ''::bytea;
    c text;
    code integer;
    area integer;
BEGIN
    IF folded ~ ('^' || public.ledra_text_gbk_characters() || '*$') THEN
        RETURN convert_to(folded, 'GBK');
    END IF;
    FOREACH c IN ARRAY regexp_split_to_array(folded, '') LOOP
        code := ascii(c);
        IF c IN ('ı', 'ſ') THEN
            key := key || '\xff0000'::bytea || convert_to(upper(c), 'GBK');
        ELSIF code BETWEEN 57344 AND 59237 THEN
            area := code - 57344;
            IF area < 564 THEN          -- AAA1 to AFFE
                key := key || set_byte(set_byte('\x0000'::bytea, 0, 170 + area / 94), 1, 161 + area % 94);
            ELSIF area < 1222 THEN      -- F8A1 to FEFE
                area := area - 564;
                key := key || set_byte(set_byte('\x0000'::bytea, 0, 248 + area / 94), 1, 161 + area % 94);
            ELSE                        -- A140 to A7A0, without the trail byte 0x7F
                area := area - 1222;
                key := key || set_byte(set_byte('\x0000'::bytea, 0, 161 + area / 96), 1,
                                       64 + area % 96 + CASE WHEN area % 96 >= 63 THEN 1 ELSE 0 END);
            END IF;
        ELSIF c ~ public.ledra_text_gbk_characters() THEN
            key := key || convert_to(c, 'GBK');
        ELSE
            key := key || '\xff'::bytea || substring(int4send(code) FROM 2 FOR 3);
        END IF;
    END LOOP;
    RETURN key;
END
$key$;
