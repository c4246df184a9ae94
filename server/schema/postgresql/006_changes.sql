-- A counter that every schema change of the database moves, so that a connection asks one
-- row, not the whole catalog, whether the tables it translates client SQL against are still
-- as it read them (PgConnection::schemaVersion). An event trigger counts the changes of
-- every session and process, in the changing transaction; only a superuser may make one,
-- and without it the storage sums over the catalog instead.
CREATE SCHEMA IF NOT EXISTS ledra_storage;
CREATE TABLE IF NOT EXISTS ledra_storage.schema_change (changes bigint NOT NULL);
INSERT INTO ledra_storage.schema_change (changes)
SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM ledra_storage.schema_change);

-- As its owner: whoever changes the schema moves the counter, also a role that may not
-- write it.
CREATE OR REPLACE FUNCTION ledra_storage.count_schema_change() RETURNS event_trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
    UPDATE ledra_storage.schema_change SET changes = changes + 1;
END
$$;

DO $trigger$ BEGIN
    IF (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user)
       AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_event_trigger WHERE evtname = 'ledra_schema_change') THEN
        CREATE EVENT TRIGGER ledra_schema_change ON ddl_command_end
            EXECUTE FUNCTION ledra_storage.count_schema_change();
    END IF;
END $trigger$;
