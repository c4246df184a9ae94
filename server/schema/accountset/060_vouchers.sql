-- Both vouchers of a red reversal carry OldAbolish 'T'; sets made before this step marked only
-- the reversed one, so checks that read OldAbolish alone took the red voucher for an ordinary one.
UPDATE AAAAAHR SET OldAbolish = 'T' WHERE Abolish = 'T' AND OldAbolish <> 'T';
