-- A schema change also notifies, at its commit, every connection that listens: a connection
-- then keeps the count it read until told that it moved, instead of reading it before every
-- batch (PgConnection::schemaVersion).
CREATE OR REPLACE FUNCTION ledra_storage.count_schema_change() RETURNS event_trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
    UPDATE ledra_storage.schema_change SET changes = changes + 1;
    PERFORM pg_notify('ledra_schema_change', '');
END
$$;
