-- The T-SQL functions whose rules differ from PostgreSQL's own, as the client's texts expect
-- them (the SQLite backend's tsql_ functions answer the same). Texts compare under the
-- collation (001_collation.sql); dates are stored as texts 'YYYY-MM-DD[ hh:mm:ss[.mmm]]',
-- as on SQLite, and the date functions read and write that form. A NULL argument gives NULL.

-- ----- texts -----

-- Trailing blanks do not count.
CREATE OR REPLACE FUNCTION tsql_len(value text) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT length(rtrim(value, ' '))::bigint $$;

CREATE OR REPLACE FUNCTION tsql_checked_length(n bigint, function_name text) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF n < 0 THEN
        RAISE EXCEPTION 'Invalid length parameter passed to the % function.', function_name;
    END IF;
    RETURN least(n, 2147483647)::integer;
END
$$;

CREATE OR REPLACE FUNCTION tsql_left(value text, n bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT left(value, tsql_checked_length(n, 'left')) $$;

CREATE OR REPLACE FUNCTION tsql_right(value text, n bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT right(value, tsql_checked_length(n, 'right')) $$;

-- A start before the first character shortens what is taken, as in SQL Server.
CREATE OR REPLACE FUNCTION tsql_substring(value text, start bigint, n bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN start + tsql_checked_length(n, 'substring') <= greatest(start, 1) OR greatest(start, 1) > length(value)
                THEN '' ELSE substr(value, greatest(start, 1)::integer, (start + n - greatest(start, 1))::integer) END
$$;

-- 1-based position of needle from `start`, compared under the collation; 0 when not found.
CREATE OR REPLACE FUNCTION tsql_charindex(needle text, haystack text, start bigint DEFAULT 1) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN needle = '' THEN 0
                WHEN strpos(substr(ledra_text_fold(haystack), greatest(start, 1)::integer), ledra_text_fold(needle)) = 0 THEN 0
                ELSE strpos(substr(ledra_text_fold(haystack), greatest(start, 1)::integer), ledra_text_fold(needle))
                     + greatest(start, 1) - 1 END
$$;

-- Every occurrence found under the collation is replaced.
CREATE OR REPLACE FUNCTION tsql_replace(value text, find text, replacement text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    result text := '';
    rest text := value;
    at integer;
BEGIN
    IF find = '' THEN
        RETURN value;
    END IF;
    LOOP
        at := strpos(ledra_text_fold(rest), ledra_text_fold(find));
        EXIT WHEN at = 0;
        result := result || substr(rest, 1, at - 1) || replacement;
        rest := substr(rest, at + length(find));
    END LOOP;
    RETURN result || rest;
END
$$;

CREATE OR REPLACE FUNCTION tsql_ltrim(value text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ltrim(value, ' ') $$;

CREATE OR REPLACE FUNCTION tsql_rtrim(value text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT rtrim(value, ' ') $$;

-- A negative count gives NULL; at most 8000 repeats.
CREATE OR REPLACE FUNCTION tsql_replicate(value text, n bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN n < 0 THEN NULL ELSE repeat(value, least(n, 8000)::integer) END
$$;

CREATE OR REPLACE FUNCTION tsql_space(n bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT tsql_replicate(' ', n) $$;

-- ----- dates -----

-- A stored or written date: '' is 1900-01-01, the day SQL Server counts from.
CREATE OR REPLACE FUNCTION tsql_date(value text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    written text := btrim(value, ' ');
BEGIN
    IF written = '' THEN
        RETURN timestamp '1900-01-01';
    END IF;
    IF written ~ '^\d{4}[-/.]\d{1,2}[-/.]\d{1,2}([ T]\d{1,2}:\d{2}(:\d{2}(\.\d{1,3})?)?)?$' OR written ~ '^\d{8}$' THEN
        BEGIN
            RETURN regexp_replace(written, '^(\d{4})[/.](\d{1,2})[/.]', '\1-\2-')::timestamp;
        EXCEPTION WHEN datetime_field_overflow OR invalid_datetime_format THEN
            NULL;
        END;
    END IF;
    RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string ''%''.', written;
END
$$;

-- Whole numbers count days from 1900-01-01.
CREATE OR REPLACE FUNCTION tsql_date(days bigint) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT timestamp '1900-01-01' + make_interval(days => days::integer) $$;

-- The stored form: the date alone at midnight, milliseconds only when there are any.
CREATE OR REPLACE FUNCTION tsql_datetext(value timestamp) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN value = date_trunc('day', value) THEN to_char(value, 'YYYY-MM-DD')
                WHEN value = date_trunc('second', value) THEN to_char(value, 'YYYY-MM-DD HH24:MI:SS')
                ELSE to_char(value, 'YYYY-MM-DD HH24:MI:SS.MS') END
$$;

-- A date part's canonical name from any of SQL Server's spellings.
CREATE OR REPLACE FUNCTION tsql_datepart_name(part text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    CASE lower(part)
        WHEN 'year', 'yy', 'yyyy' THEN RETURN 'year';
        WHEN 'quarter', 'qq', 'q' THEN RETURN 'quarter';
        WHEN 'month', 'mm', 'm' THEN RETURN 'month';
        WHEN 'dayofyear', 'dy', 'y' THEN RETURN 'dayofyear';
        WHEN 'day', 'dd', 'd' THEN RETURN 'day';
        WHEN 'week', 'wk', 'ww' THEN RETURN 'week';
        WHEN 'weekday', 'dw' THEN RETURN 'weekday';
        WHEN 'hour', 'hh' THEN RETURN 'hour';
        WHEN 'minute', 'mi', 'n' THEN RETURN 'minute';
        WHEN 'second', 'ss', 's' THEN RETURN 'second';
        WHEN 'millisecond', 'ms' THEN RETURN 'millisecond';
        ELSE RAISE EXCEPTION '''%'' is not a recognized date part.', part;
    END CASE;
END
$$;

-- Weeks start on Sunday; the weekday of a Sunday is 1.
CREATE OR REPLACE FUNCTION tsql_datepart(part text, value timestamp) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE tsql_datepart_name(part)
        WHEN 'year' THEN extract(year FROM value)
        WHEN 'quarter' THEN extract(quarter FROM value)
        WHEN 'month' THEN extract(month FROM value)
        WHEN 'dayofyear' THEN extract(doy FROM value)
        WHEN 'day' THEN extract(day FROM value)
        WHEN 'week' THEN (extract(doy FROM value) + extract(dow FROM date_trunc('year', value)) - 1)::bigint / 7 + 1
        WHEN 'weekday' THEN extract(dow FROM value) + 1
        WHEN 'hour' THEN extract(hour FROM value)
        WHEN 'minute' THEN extract(minute FROM value)
        WHEN 'second' THEN floor(extract(second FROM value))
        ELSE floor(extract(milliseconds FROM value)) - floor(extract(second FROM value)) * 1000 END::bigint
$$;

CREATE OR REPLACE FUNCTION tsql_datepart(part text, value text) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT tsql_datepart(part, tsql_date(value)) $$;

CREATE OR REPLACE FUNCTION tsql_dateadd(part text, n bigint, value timestamp) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT tsql_datetext(value + CASE tsql_datepart_name(part)
        WHEN 'year' THEN make_interval(years => n::integer)
        WHEN 'quarter' THEN make_interval(months => (n * 3)::integer)
        WHEN 'month' THEN make_interval(months => n::integer)
        WHEN 'week' THEN make_interval(days => (n * 7)::integer)
        WHEN 'hour' THEN make_interval(hours => n::integer)
        WHEN 'minute' THEN make_interval(mins => n::integer)
        WHEN 'second' THEN make_interval(secs => n)
        WHEN 'millisecond' THEN make_interval(secs => n / 1000.0)
        ELSE make_interval(days => n::integer) END)
$$;

CREATE OR REPLACE FUNCTION tsql_dateadd(part text, n bigint, value text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT tsql_dateadd(part, n, tsql_date(value)) $$;

-- The part boundaries crossed from a to b.
CREATE OR REPLACE FUNCTION tsql_datediff(part text, a timestamp, b timestamp) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE tsql_datepart_name(part)
        WHEN 'year' THEN extract(year FROM b) - extract(year FROM a)
        WHEN 'quarter' THEN (extract(year FROM b) - extract(year FROM a)) * 4 + extract(quarter FROM b) - extract(quarter FROM a)
        WHEN 'month' THEN (extract(year FROM b) - extract(year FROM a)) * 12 + extract(month FROM b) - extract(month FROM a)
        WHEN 'week' THEN floor((b::date - date '1899-12-31') / 7.0) - floor((a::date - date '1899-12-31') / 7.0)
        WHEN 'hour' THEN floor(extract(epoch FROM b) / 3600) - floor(extract(epoch FROM a) / 3600)
        WHEN 'minute' THEN floor(extract(epoch FROM b) / 60) - floor(extract(epoch FROM a) / 60)
        WHEN 'second' THEN floor(extract(epoch FROM b)) - floor(extract(epoch FROM a))
        WHEN 'millisecond' THEN round((extract(epoch FROM b) - extract(epoch FROM a)) * 1000)
        ELSE b::date - a::date END::bigint
$$;

CREATE OR REPLACE FUNCTION tsql_datediff(part text, a text, b text) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT tsql_datediff(part, tsql_date(a), tsql_date(b)) $$;
