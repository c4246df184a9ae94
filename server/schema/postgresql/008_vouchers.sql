-- A checked new voucher written in one statement of the server's voucher writer: the set's
-- write lock (the storage's transaction-scoped advisory lock) is taken here and held to the
-- end of that statement, instead of across a round trip for every row.
-- v: {"stamp", "head": {AAAAAHR's columns}, "lines": [{AAAAAHO's columns, "custom": true when
-- the line's custom items go to AAAAAHM as well}], "trail": {"action", "operatorid", "at"},
-- "log": {AAAAAHL's columns, "before" and "after" the voucher's number in its text}}.
-- Answers the voucher's number; -1 when the rules of the checks moved since v.stamp (nothing
-- written: the caller checks again), -2 when the number given is taken.
CREATE OR REPLACE FUNCTION ledra_finish_voucher(v jsonb) RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    head record;
    number bigint;
    line jsonb;
    line_serial bigint;
    writing text;
BEGIN
    PERFORM pg_advisory_xact_lock(7291045022);
    IF (SELECT stamp FROM voucherrulestamp) IS DISTINCT FROM (v->>'stamp')::bigint THEN
        RETURN -1;
    END IF;
    head := jsonb_populate_record(NULL::aaaaahr, v->'head');
    number := head.voucherno;
    IF number > 0 THEN
        IF EXISTS (SELECT 1 FROM aaaaahr WHERE draft = 2 AND period = head.period AND counttype = head.counttype
                   AND voucherno = number AND billid <> 0) THEN
            RETURN -2;
        END IF;
    ELSIF coalesce((SELECT stats FROM aaaaahk WHERE conid = 25), 0) = 1 THEN
        number := 1 + coalesce((SELECT max(voucherno) FROM aaaaahr
                                WHERE draft = 2 AND period = head.period AND counttype = head.counttype), 0);
    ELSE
        number := 1 + coalesce((SELECT max(voucherno) FROM aaaaahr WHERE draft = 2 AND counttype = head.counttype), 0);
    END IF;
    INSERT INTO aaaaahr (billid, date, period, originvchcode, modeno, vchtype, summary, counttype, voucherno,
                         auditingman, draft, adjunctcount)
    VALUES (head.billid, head.date, head.period, head.originvchcode, head.modeno, head.vchtype, head.summary,
            head.counttype, number, head.auditingman, 2, head.adjunctcount);
    FOR line IN SELECT value FROM jsonb_array_elements(v->'lines') WITH ORDINALITY ORDER BY ordinality LOOP
        INSERT INTO aaaaaho (billid, period, date, accountid, comment, debittotal, lendtotal, orientation, quantity,
                             debitqty, lendqty, clientid, projectid, personid, itemsid, settleid, jbillno, jdate,
                             foreignrate, debitforeigntotal, lendforeigntotal, readonly, memo,
                             customitem1, customitem2, customitem3, customitem4, customitem5, customitem6,
                             customitem7, customitem8, customitem9, customitem10, customitem11, customitem12,
                             customitem13, customitem14, customitem15, customitem16)
        SELECT head.billid, head.period, head.date, l.accountid, l.comment, l.debittotal, l.lendtotal, l.orientation,
               l.quantity, l.debitqty, l.lendqty, l.clientid, l.projectid, l.personid, l.itemsid, l.settleid,
               l.jbillno, l.jdate, l.foreignrate, l.debitforeigntotal, l.lendforeigntotal, l.readonly, l.memo,
               l.customitem1, l.customitem2, l.customitem3, l.customitem4, l.customitem5, l.customitem6,
               l.customitem7, l.customitem8, l.customitem9, l.customitem10, l.customitem11, l.customitem12,
               l.customitem13, l.customitem14, l.customitem15, l.customitem16
        FROM jsonb_populate_record(NULL::aaaaaho, line) l
        RETURNING billserial INTO line_serial;
        IF (line->>'custom')::boolean THEN
            INSERT INTO aaaaahm (billserial, customitem1, customitem2, customitem3, customitem4, customitem5,
                                 customitem6, customitem7, customitem8, customitem9, customitem10, customitem11,
                                 customitem12, customitem13, customitem14, customitem15, customitem16)
            SELECT line_serial, m.customitem1, m.customitem2, m.customitem3, m.customitem4, m.customitem5,
                   m.customitem6, m.customitem7, m.customitem8, m.customitem9, m.customitem10, m.customitem11,
                   m.customitem12, m.customitem13, m.customitem14, m.customitem15, m.customitem16
            FROM jsonb_populate_record(NULL::aaaaahm, line) m;
        END IF;
    END LOOP;
    -- The trail is the server's own table: written as the storage's ServerWrite writes it.
    writing := current_setting('ledra.server_write', true);
    PERFORM set_config('ledra.server_write', '1', true);
    INSERT INTO vouchertrail (billid, voucherno, period, counttype, action, operatorid, at)
    VALUES (head.billid, number, head.period, head.counttype, v->'trail'->>'action', v->'trail'->>'operatorid',
            v->'trail'->>'at');
    PERFORM set_config('ledra.server_write', coalesce(writing, '0'), true);
    INSERT INTO aaaaahl (operatorid, company, computername, computerip, logindate, datetime, modulename,
                         moduleevent, workcontent)
    SELECT e.operatorid,
           coalesce((SELECT value FROM aaaaahj WHERE name = 'CO_LongName'), ''),
           e.computername, e.computerip, e.logindate, e.datetime, e.modulename, e.moduleevent,
           left(concat(v->'log'->>'before', lpad(number::text, greatest(4, length(number::text)), '0'),
                       v->'log'->>'after'), 250)
    FROM jsonb_populate_record(NULL::aaaaahl, v->'log') e;
    RETURN number;
END
$$;
