-- Whether the server's own code is writing (ServerWrite in the storage): the triggers of the
-- tables that only the server writes ask it. The storage sets ledra.server_write on the
-- session for each statement.
CREATE OR REPLACE FUNCTION ledra_server_write() RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN current_setting('ledra.server_write', true) = '1' THEN 1 ELSE 0 END
$$;
