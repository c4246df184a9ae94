-- The account sets' collation CHINESE_PRC_CI_AS on PostgreSQL, as functions: the order is
-- the one the SQLite backend's collation gives (server/tsql/Collation.cpp), character for
-- character.

-- Characters whose upper case the collation leaves alone although PostgreSQL's upper() would
-- change them: Greek letters with a subscript iota (their full upper case is two letters),
-- and the dotless i and long s, which are not the ASCII letters I and S.
CREATE OR REPLACE FUNCTION ledra_text_kept_case() RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT '[ıſ\u1F80-\u1F87\u1F90-\u1F97\u1FA0-\u1FA7\u1FB3\u1FC3\u1FF3]' $$;

-- A text with every character in the form the collation weighs it: letters in upper case,
-- full-width ASCII as ASCII. Character for character, so positions stay.
CREATE OR REPLACE FUNCTION ledra_text_fold(value text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $fold$
    SELECT CASE WHEN value !~ ledra_text_kept_case()
        THEN upper(translate(value,
            '！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～',
            '!"#$%&''()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~'))
        ELSE (SELECT string_agg(CASE WHEN c ~ ledra_text_kept_case() THEN c ELSE ledra_text_fold(c) END, '' ORDER BY n)
              FROM regexp_split_to_table(value, '') WITH ORDINALITY AS t(c, n)) END
$fold$;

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
CREATE OR REPLACE FUNCTION ledra_text_key(value text) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $key$
DECLARE
    folded text := ledra_text_fold(rtrim(value, ' '));
    key bytea := ''::bytea;
    c text;
    code integer;
    area integer;
BEGIN
    IF folded !~ '[€ıſ\uE000-\uE765]' THEN
        BEGIN
            RETURN convert_to(folded, 'GBK');
        EXCEPTION WHEN untranslatable_character THEN
            NULL;   -- a character beyond GBK: key it one character at a time
        END;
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
        ELSE
            BEGIN
                IF c = '€' THEN
                    RAISE EXCEPTION USING ERRCODE = 'untranslatable_character';
                END IF;
                key := key || convert_to(c, 'GBK');
            EXCEPTION WHEN untranslatable_character THEN
                key := key || '\xff'::bytea || substring(int4send(code) FROM 2 FOR 3);
            END;
        END IF;
    END LOOP;
    RETURN key;
END
$key$;
