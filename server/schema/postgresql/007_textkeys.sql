-- The collation key of a text: the bytes whose plain order is the collation's order
-- (ledra_text_gbk_key of 001_collation.sql). A statement computes it for every row and sort
-- term. An ASCII text whose upper case is ASCII too (not so in every locale) is its own bytes
-- in upper case, as GBK writes ASCII: one expression, so that PostgreSQL inlines it into the
-- statement (not STRICT for that: NULL still gives NULL), with decode() rather than
-- convert_to(), which is only STABLE and would keep it from being inlined.
CREATE OR REPLACE FUNCTION public.ledra_text_key(value text) RETURNS bytea
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $key$
    SELECT CASE WHEN octet_length(value) = length(value) AND octet_length(upper(value)) = length(value)
                THEN decode(replace(upper(rtrim(value, ' ')), '\', '\\'), 'escape')
                ELSE public.ledra_text_gbk_key(value) END
$key$;
