-- SQL Server's types that the sets' tables declare and PostgreSQL lacks (its own money and
-- bit are other things), as domains: the catalog keeps their names, so that the server
-- types a column as its table declares it (money arithmetic rounds as money does).
-- ledra_nocase compares blind to case (and width), as the registry's names are compared:
-- its unique keys hold and its "=" finds a name however it is written.
DO $types$ BEGIN
    IF to_regtype('ledra_money') IS NULL THEN
        CREATE DOMAIN ledra_money AS numeric(19,4);
    END IF;
    IF to_regtype('ledra_smallmoney') IS NULL THEN
        CREATE DOMAIN ledra_smallmoney AS numeric(10,4);
    END IF;
    IF to_regtype('ledra_bit') IS NULL THEN
        CREATE DOMAIN ledra_bit AS smallint CHECK (VALUE IN (0, 1));
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'ledra_nocase') THEN
        CREATE COLLATION ledra_nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
    END IF;
END $types$;
