-- What the PostgreSQL writer of the T-SQL layer calls beside PostgreSQL's own: SQL Server's
-- conversions of texts (with its failures in its words), CAST and CONVERT to character types
-- (lengths in GBK bytes, date styles), LIKE under the collation, and OBJECT_ID's name.

-- ----- texts to numbers: '' is 0 for int and float, as in SQL Server -----

CREATE OR REPLACE FUNCTION tsql_int(value text, type_name text DEFAULT 'int') RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF value IS NULL THEN
        RETURN NULL;
    ELSIF btrim(value, ' ') = '' THEN
        RETURN 0;
    END IF;
    RETURN btrim(value, ' ')::bigint;
EXCEPTION WHEN invalid_text_representation OR numeric_value_out_of_range THEN
    RAISE EXCEPTION 'Conversion failed when converting the varchar value ''%'' to data type %.', value, type_name;
END
$$;

CREATE OR REPLACE FUNCTION tsql_float(value text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF value IS NULL THEN
        RETURN NULL;
    ELSIF btrim(value, ' ') = '' THEN
        RETURN 0;
    END IF;
    RETURN btrim(value, ' ')::double precision;
EXCEPTION WHEN invalid_text_representation OR numeric_value_out_of_range THEN
    RAISE EXCEPTION 'Conversion failed when converting the varchar value ''%'' to data type float.', value;
END
$$;

CREATE OR REPLACE FUNCTION tsql_decimal(value text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RETURN btrim(value, ' ')::numeric;
EXCEPTION WHEN invalid_text_representation THEN
    RAISE EXCEPTION 'Error converting data type varchar to numeric.';
END
$$;

-- ----- to character types -----

-- At most `bytes` GBK bytes, no character split; a character beyond GBK counts two bytes.
CREATE OR REPLACE FUNCTION tsql_cut_bytes(value text, bytes integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    used integer := 0;
    n integer := 0;
    c text;
BEGIN
    IF octet_length(value) <= bytes THEN
        RETURN value;   -- UTF-8 never takes fewer bytes than GBK
    END IF;
    FOREACH c IN ARRAY regexp_split_to_array(value, '') LOOP
        used := used + CASE WHEN ascii(c) < 128 THEN 1 ELSE 2 END;
        EXIT WHEN used > bytes;
        n := n + 1;
    END LOOP;
    RETURN left(value, n);
END
$$;

-- A date in one of CONVERT's styles, or NULL for a style not known.
CREATE OR REPLACE FUNCTION tsql_date_style(value timestamp, style integer) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT to_char(value, CASE style
        WHEN 20 THEN 'YYYY-MM-DD HH24:MI:SS' WHEN 120 THEN 'YYYY-MM-DD HH24:MI:SS'
        WHEN 21 THEN 'YYYY-MM-DD HH24:MI:SS.MS' WHEN 121 THEN 'YYYY-MM-DD HH24:MI:SS.MS'
        WHEN 23 THEN 'YYYY-MM-DD' WHEN 102 THEN 'YYYY.MM.DD' WHEN 111 THEN 'YYYY/MM/DD'
        WHEN 112 THEN 'YYYYMMDD' WHEN 8 THEN 'HH24:MI:SS' WHEN 108 THEN 'HH24:MI:SS'
        WHEN 101 THEN 'MM/DD/YYYY' WHEN 103 THEN 'DD/MM/YYYY' END)
$$;

-- CAST and CONVERT of a text to varchar, nvarchar, char or nchar of `length` (-1: none given):
-- a text that reads as a date takes the style; varchar counts GBK bytes, nvarchar characters;
-- char pads with blanks.
CREATE OR REPLACE FUNCTION tsql_chars(value text, type_name text, length integer, style integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    national boolean := left(type_name, 1) = 'n';
    fixed boolean := type_name IN ('char', 'nchar');
    lim integer := CASE WHEN length > 0 THEN length
                        WHEN (type_name LIKE '%text' OR length = -1) AND NOT fixed THEN -1 ELSE 30 END;
    out text := value;
    dated text;
BEGIN
    IF value IS NULL THEN
        RETURN NULL;
    END IF;
    IF style IS NOT NULL THEN
        BEGIN
            dated := tsql_date_style(tsql_date(value), style);
            out := coalesce(dated, out);
        EXCEPTION WHEN OTHERS THEN
            NULL;   -- not a date: SQL Server ignores the style for text
        END;
    END IF;
    IF lim > 0 THEN
        out := CASE WHEN national THEN left(out, lim) ELSE tsql_cut_bytes(out, lim) END;
        IF fixed THEN
            out := out || repeat(' ', greatest(0, lim - CASE WHEN national THEN char_length(out)
                                                            ELSE octet_length(convert_to(out, 'GBK')) END));
        END IF;
    END IF;
    RETURN out;
END
$$;

-- Money as CONVERT writes it: styles 0 and 1 at two places (1 with thousands separators),
-- 2 at four.
CREATE OR REPLACE FUNCTION tsql_money_text(value numeric, style integer) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE style WHEN 2 THEN round(value, 4)::text
                      WHEN 1 THEN btrim(to_char(round(value, 2), 'FM999,999,999,999,999,990.00'))
                      ELSE round(value, 2)::text END
$$;

-- ----- LIKE -----

-- SQL Server's pattern (% _ [abc] [a-c] [^...], an escape character) as a regular expression
-- over texts folded as the collation weighs them, built in one pass. A pattern past 4,000
-- characters (the server's kMaxLikePatternChars, SQLite's LIKE refuses it alike) is refused
-- before it is read: a longer one may be more than the engine's expressions hold.
CREATE OR REPLACE FUNCTION tsql_like_regex(pattern text, escape text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    chars text[];
    n integer;
    closes integer[];       -- closes[k]: the first ']' at or after k, 0 for none
    next_close integer := 0;
    mark text := ledra_text_fold(escape);
    parts text[] := ARRAY['^'];
    i integer := 1;
    c text;
    closing integer;
BEGIN
    IF char_length(pattern) > 4000 THEN
        RAISE EXCEPTION USING ERRCODE = 'invalid_regular_expression',
                              MESSAGE = 'LIKE pattern longer than 4000 characters';
    END IF;
    IF escape IS NOT NULL AND char_length(escape) <> 1 THEN
        RAISE EXCEPTION 'The invalid escape character was specified in a LIKE predicate.';
    END IF;
    chars := regexp_split_to_array(ledra_text_fold(pattern), '');
    n := coalesce(array_length(chars, 1), 0);
    closes := array_fill(0, ARRAY[n + 1]);
    FOR k IN REVERSE n..1 LOOP
        IF chars[k] = ']' THEN
            next_close := k;
        END IF;
        closes[k] := next_close;
    END LOOP;
    WHILE i <= n LOOP
        c := chars[i];
        IF mark IS NOT NULL AND c = mark AND i < n THEN
            i := i + 1;
            parts := parts || regexp_replace(chars[i], '([^[:alnum:]])', '\\\1', 'g');
        ELSIF c = '%' THEN
            parts := parts || '.*'::text;
        ELSIF c = '_' THEN
            parts := parts || '.'::text;
        ELSIF c = '[' AND closes[i + 1] > 0 THEN
            closing := closes[i + 1];
            parts := parts || ('[' || CASE WHEN chars[i + 1] = '^' THEN '^' ELSE '' END);
            FOR k IN i + 1 + CASE WHEN chars[i + 1] = '^' THEN 1 ELSE 0 END .. closing - 1 LOOP
                parts := parts || CASE WHEN chars[k] = '-' AND k > i + 1 AND k < closing - 1 THEN '-'
                                       ELSE regexp_replace(chars[k], '([^[:alnum:]])', '\\\1', 'g') END;
            END LOOP;
            parts := parts || ']'::text;
            i := closing;
        ELSE
            parts := parts || regexp_replace(c, '([^[:alnum:]])', '\\\1', 'g');
        END IF;
        i := i + 1;
    END LOOP;
    RETURN array_to_string(parts, '') || '$';
END
$$;

-- Trailing blanks of the value may be left out, any number of them: the pattern's
-- expression (without its closing $) may be followed by blanks.
CREATE OR REPLACE FUNCTION tsql_like(value text, pattern text, escape text DEFAULT NULL) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN value IS NULL OR pattern IS NULL THEN NULL
                ELSE ledra_text_fold(value) ~ (left(tsql_like_regex(pattern, escape), -1) || ' *$') END
$$;

-- ----- the catalogue -----

-- OBJECT_ID's argument without owner and brackets ('dbo.[T]' is T), in PostgreSQL's case.
CREATE OR REPLACE FUNCTION tsql_objname(value text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT lower(regexp_replace(btrim(split_part(value, '.', -1), ' '), '^\[(.*)\]$', '\1'))
$$;
