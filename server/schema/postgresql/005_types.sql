-- SQL Server's types that the sets' tables declare and PostgreSQL lacks (its own money and
-- bit are other things), as domains: the catalog keeps their names, so that the server
-- types a column as its table declares it (money arithmetic rounds as money does).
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
END $types$;
